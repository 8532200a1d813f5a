/*
 * Loads the shipped start scene into a fresh world and checks the designer part of its tutorial.
 * One test compares the sequencer's steps from index 11 on with a table of names and predicates,
 * then looks up their texts and runs their authoring checks. The other saves step 11 as the
 * progress, resumes from it and looks at client spawning. Both reset the outside services before
 * creating the world and again after destroying it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/save/DataSaver.h"
#include "people/clients/ClientManager.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/services/GameWorldFixture.h"
#include "tests/support/GameFolders.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/designer/AcceptDesignerClientDialogObjective.h"
#include "tutorial/designer/AcceptDesignerOrderObjective.h"
#include "tutorial/designer/AcceptDesignerOrderRewardObjective.h"
#include "tutorial/designer/BuyPaintsLicenseObjective.h"
#include "tutorial/designer/ChangeFloorsObjective.h"
#include "tutorial/designer/ChangeToolObjective.h"
#include "tutorial/designer/ClaimDesignerOrderRewardObjective.h"
#include "tutorial/designer/DestroyWallObjective.h"
#include "tutorial/designer/EndDesigningStageObjective.h"
#include "tutorial/designer/EnterTargetRoomWhileDesigningOrderObjective.h"
#include "tutorial/designer/ExitDesignerOrderObjective.h"
#include "tutorial/designer/OrderAndPlaceNewDesignerFurnitureObjective.h"
#include "tutorial/designer/PaintWallsObjective.h"
#include "tutorial/designer/RemoveDesignerFurnitureObjective.h"
#include "tutorial/designer/StartDialogWithDesignerClientObjective.h"
#include "tutorial/steps/PickupFurnitureCardboxObjective.h"
#include "tutorial/steps/PutConcreteFurnitureObjective.h"

namespace shopfloor::testing {
namespace {

using namespace tutorial;

// The designer lesson as the shipped start scene lists it, right after the store lesson.
TEST(DesignerLessonAuthoring, TheStartSceneListsTheDesignerLessonInOrderWithItsSettingsAndTexts) {
    GameFolders folders("designerlesson");
    // Set before the scene loads, so that it comes from the shipped content and not from a root
    // left by another test.
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    GameWorldTest::ResetOutsideServices();
    engine::Time::Reset();
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    const TutorialManager* sequencer = TutorialManager::Instance();
    ASSERT_TRUE(sequencer);
    std::vector<PlayerObjective*> steps;
    // Handles that resolve to null are kept, so positions match the authored list; a null inside
    // the lesson is caught by the ASSERT in the loop below.
    for (const auto& handle : sequencer->PlayerObjectives) {
        steps.push_back(handle.Get());
    }
    // An ASSERT, since steps[10] is read next and needs at least eleven entries.
    ASSERT_GE(steps.size(), 11u);
    EXPECT_EQ(steps[10]->gameObject()->name, "Services");

    // Builds a predicate that passes only a ChangeToolObjective with this id and its arrows on.
    // The id is captured by value because the predicate outlives the call.
    auto tool = [](int id) {
        return [id](PlayerObjective* s) {
            auto* step = dynamic_cast<ChangeToolObjective*>(s);
            return step && step->targetToolId == id && step->showArrows;
        };
    };
    // The argument is a typed null pointer that only carries the type and is never dereferenced.
    // Classes derived from that type pass too.
    auto kind = [](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        return [](PlayerObjective* s) { return dynamic_cast<T*>(s) != nullptr; };
    };
    // Row i is compared with step 11 + i, so the order of the rows is part of the check. For a
    // step of another type dynamic_cast gives null, and the predicates test that before reading
    // any setting.
    const std::vector<std::pair<const char*, std::function<bool(PlayerObjective*)>>> lesson = {
        {"BuyPaintsLicense",
         [](PlayerObjective* s) {
             auto* step = dynamic_cast<BuyPaintsLicenseObjective*>(s);
             return step && step->completeIfAlreadyOwnSecondLicense;
         }},
        {"BuyJobChair", kind(static_cast<PickupFurnitureCardboxObjective*>(nullptr))},
        {"PlaceJobChair",
         [](PlayerObjective* s) {
             auto* step = dynamic_cast<PutConcreteFurnitureObjective*>(s);
             return step && step->requiredId == 7;
         }},
        {"TalkToDesignerClient", kind(static_cast<StartDialogWithDesignerClientObjective*>(nullptr))},
        {"AcceptDesignerClient",
         [](PlayerObjective* s) {
             auto* step = dynamic_cast<AcceptDesignerClientDialogObjective*>(s);
             return step && step->arrowParent;
         }},
        {"EndDesigningStage", kind(static_cast<EndDesigningStageObjective*>(nullptr))},
        {"AcceptDesignerOrder",
         [](PlayerObjective* s) {
             auto* step = dynamic_cast<AcceptDesignerOrderObjective*>(s);
             return step && step->arrowParent;
         }},
        {"EnterTargetRoom", kind(static_cast<EnterTargetRoomWhileDesigningOrderObjective*>(nullptr))},
        {"RemoveOldFurniture", kind(static_cast<RemoveDesignerFurnitureObjective*>(nullptr))},
        {"PlaceNewFurniture", kind(static_cast<OrderAndPlaceNewDesignerFurnitureObjective*>(nullptr))},
        {"TakeRoller", tool(1)},
        {"PaintWalls", kind(static_cast<PaintWallsObjective*>(nullptr))},
        {"TakeTrowel", tool(2)},
        {"ChangeFloors", kind(static_cast<ChangeFloorsObjective*>(nullptr))},
        {"TakeHammer", tool(3)},
        {"DestroyWall", kind(static_cast<DestroyWallObjective*>(nullptr))},
        {"ExitHouse", kind(static_cast<ExitDesignerOrderObjective*>(nullptr))},
        {"AcceptDesignerReward",
         [](PlayerObjective* s) {
             auto* step = dynamic_cast<AcceptDesignerOrderRewardObjective*>(s);
             return step && step->arrowParent;
         }},
        {"ClaimDesignerReward", kind(static_cast<ClaimDesignerOrderRewardObjective*>(nullptr))},
    };
    // An exact count, so an extra step at the end fails too: 19 rows after the first 11 make 30
    // steps, with the lesson at indexes 11 to 29.
    ASSERT_EQ(steps.size(), 11u + lesson.size());
    for (size_t i = 0; i < lesson.size(); ++i) {
        PlayerObjective* step = steps[11 + i];
        SCOPED_TRACE(lesson[i].first);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->gameObject()->name, lesson[i].first);
        EXPECT_TRUE(lesson[i].second(step));
        // The task steps write their own texts; every other step has a text of its own.
        if (!dynamic_cast<DesignerTaskObjective*>(step)) {
            const std::string text = LocalizationManager::GetLocalizedString(step->DescriptionKey());
            EXPECT_FALSE(step->DescriptionKey().empty());
            // A lookup that gives back the key itself counts as a missing text.
            EXPECT_NE(text, step->DescriptionKey());
            EXPECT_FALSE(text.empty());
        }
        std::vector<std::string> problems;
        step->CheckAuthored(problems);
        // front() is evaluated only when the expectation fails, and then the list has at least one
        // entry.
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
    // The loop checks no texts for task steps, so these keys are looked up by name.
    for (const char* key : {"UI_START_NEW_ORDER_TO_CONTINUE", "UI_PAINT_WALLS_COLOR", "UI_CHANGE_FLOORS_TEXTURE",
                            "UI_ORDER_AND_PLACE_NEW_FURNITURE", "UI_REMOVE_OLD_FURNITURE_TASK"}) {
        EXPECT_NE(LocalizationManager::GetLocalizedString(key), key);
    }
    // The world goes first, so its objects are destroyed before the services are reset; left to
    // the unique_ptr, it would live until the end of the test.
    world.reset();
    GameWorldTest::ResetOutsideServices();
}

// A player who quit inside the designer lesson starts again there: the first customer's talk is
// behind them, so the tutorial's customer no longer holds the store's clients back (the designer
// client of the lesson could not come otherwise).
TEST(DesignerLessonAuthoring, ResumingInsideTheDesignerLessonLetsClientsCome) {
    GameFolders folders("designerresume");
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    GameWorldTest::ResetOutsideServices();
    engine::Time::Reset();
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    GameManager* game = GameManager::Instance();
    ASSERT_TRUE(game);
    // The save has to be loaded before the step is written below, or the load could still replace
    // it. The wait is capped at 600 frames of 1/60 second, which is ten seconds of game time.
    ASSERT_TRUE(world->StepUntil([&] { return game->DataLoaded; }, 600, 1.0f / 60.0f));
    DataSaver* saver = DataSaver::Instance();
    ASSERT_TRUE(saver);
    // Steps count from zero, so 11 is the first one after indexes 0 to 10 of the store lesson.
    saver->data.Set(saver->tableName, saver->fieldName, saver->tutorialStepField, int32_t{11});
    TutorialManager* sequencer = TutorialManager::Instance();
    ASSERT_TRUE(sequencer);
    // Called after the write, so that the sequencer starts from the saved step.
    sequencer->ShowTutorial();
    world->StepFrames(2, 1.0f / 60.0f);
    // Confirms the resume before spawning is looked at: had the tutorial started from the
    // beginning, the flag below would say nothing about resuming.
    EXPECT_EQ(sequencer->currentObjective, 11);
    ASSERT_TRUE(ClientManager::Instance());
    EXPECT_FALSE(ClientManager::Instance()->BlockClientSpawning());
    world.reset();
    GameWorldTest::ResetOutsideServices();
}

} // namespace
} // namespace shopfloor::testing
