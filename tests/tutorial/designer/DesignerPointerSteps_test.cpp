/*
 * Drives the tutorial steps that point at something through the events and screen calls they
 * listen to, and reads back where the pointing hand, the chair arrows or the wall highlight end
 * up. A test builds the screen or store it needs, links it into the shared fixture and only then
 * activates a step, because a step may look at the state it finds as well as wait for events.
 * Listener counts are compared along the way, so a step that stays subscribed after completion,
 * hand-in or destruction fails even when its pointer looks right.
 */
#include <functional>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "core/behaviours/facing/FollowingObject.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerClient.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerToolButton.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningStageScreen.h"
#include "designer/GeneralProductButton.h"
#include "engine/content/Instantiate.h"
#include "people/clients/StoreClient.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "tests/tutorial/designer/DesignerStepFixture.h"
#include "tutorial/designer/ChangeToolObjective.h"
#include "tutorial/designer/DestroyWallObjective.h"
#include "tutorial/designer/EndDesigningStageObjective.h"
#include "tutorial/designer/StartDialogWithDesignerClientObjective.h"

namespace shopfloor::testing {
namespace {

using namespace tutorial;

// The screens and the store are not part of SetUp: a test calls JobScreen(), Screen() or
// StoreWithChair() for what it needs, and the base fixture supplies the house, the tools and the
// hand.
class DesignerPointerStepTest : public DesignerStepTest {
public:
    void TearDown() override {
        // These two events are static, so their listeners outlive the world of a single test. A
        // step left open by one test would otherwise still be counted where the next one expects
        // zero.
        WorkingChairFurniture::OnClientSit.Clear();
        WorkingChairFurniture::OnClientGetUp.Clear();
        DesignerStepTest::TearDown();
    }

    template <class T>
    T* Screen(const char* path) {
        // A failed instantiation is recorded with the path but does not stop the test, as EXPECT
        // cannot end the caller. Callers therefore assert on the returned pointer before they use
        // it.
        engine::GameObject* go = engine::Instantiate(engine::Resources::LoadTemplate(path));
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }

    DesigningJobScreen* JobScreen() {
        auto* screen = Screen<DesigningJobScreen>("ui/DesigningJobScreen.json");
        // The screen is registered before the frame runs, so whatever looks it up through ui
        // during that frame already finds it.
        ui->DesigningJobScreen = screen;
        Frames(1);
        return screen;
    }

    // A null button gives a null transform instead of a crash, which leaves it to the comparison
    // with HandParent() to report the mismatch.
    engine::Transform* ButtonOf(DesignerToolButton* button) { return button ? button->RectTransform()->transform() : nullptr; }

    // The other-tools button that carries the tool.
    DesignerToolButton* OtherButtonWith(DesigningJobScreen* screen, DesignerTool* tool) {
        // Empty entries are skipped and the first match wins.
        for (const auto& button : screen->GetOtherToolsButtons()) {
            if (button && button->GetDesignerTool() == tool) {
                return button.Get();
            }
        }
        // Null means that no button in the menu carries the tool; assert on it before using it as
        // an expected hand parent.
        return nullptr;
    }

    // The store with one job chair; no frame runs.
    WorkingChairFurniture* StoreWithChair() {
        // The whole store is wired inside one creation batch: the parents, the link from the
        // environment, the chair's data and its place in the list. Keep further setup before
        // EndCreationBatch(); callers run the first frame themselves.
        world->BeginCreationBatch();
        env = world->CreateGameObject("Environment")->AddComponent<Environment>();
        engine::GameObject* storeGo = world->CreateGameObject("Store");
        Store* store = storeGo->AddComponent<Store>();
        store->CupboardsParent = world->CreateGameObject("Cupboards", storeGo->transform())->transform();
        store->CheckoutsParent = world->CreateGameObject("Checkouts", storeGo->transform())->transform();
        store->DecorationsParent = world->CreateGameObject("Decorations", storeGo->transform())->transform();
        store->OtherParent = world->CreateGameObject("Other", storeGo->transform())->transform();
        env->Store = store;
        engine::GameObject* chairGo = world->CreateGameObject("JobChair", store->OtherParent.Get());
        chairGo->transform()->SetPosition({3.0f, 0.4f, 2.0f});
        auto* chair = chairGo->AddComponent<WorkingChairFurniture>();
        chair->furnitureData = engine::Resources::Load<FurnitureData>("catalogue/furniture/JobChair.json");
        // Nothing here goes through buying or placing, so the chair is entered in the store's list
        // by hand.
        store->otherFurniture.emplace_back(chair);
        world->EndCreationBatch();
        // SetUp gives the sequencer its hand but no arrow, so tests that expect arrows need this
        // call before they activate a step.
        tutorialManager->arrowTemplate = engine::Resources::LoadTemplate("_Prefabs/TutorialArrow.json");
        return chair;
    }

    // Both kinds carry a StoreClient; the flag only adds a DesignerClient beside it. The object is
    // inactive while the components go on, so that the pair is complete by the time it becomes
    // active.
    StoreClient* Client(bool designer) {
        engine::GameObject* go = world->CreateGameObject(designer ? "DesignerClient" : "Shopper");
        go->SetActive(false);
        if (designer) {
            go->AddComponent<DesignerClient>();
        }
        auto* client = go->AddComponent<StoreClient>();
        go->SetActive(true);
        return client;
    }

    // Entries whose handle is empty are left out, but an arrow that follows nothing still adds a
    // null. An empty result therefore means no live arrow, not merely one without a target.
    std::vector<engine::Transform*> ArrowTargets() const {
        std::vector<engine::Transform*> targets;
        for (const auto& arrow : tutorialManager->tutorialArrows) {
            if (FollowingObject* following = arrow.Get()) {
                targets.push_back(following->followedTransform.Get());
            }
        }
        return targets;
    }

    // Stays null in tests that do not call StoreWithChair().
    Environment* env = nullptr;
};

TEST_F(DesignerPointerStepTest, TheToolStepsHandFollowsTheToolMenuAndTheStepEndsWithTheTargetTool) {
    DesigningJobScreen* screen = JobScreen();
    ASSERT_NE(screen, nullptr);
    // Starts with a tool other than the target, since the hammer has id 3 and the hand id 0.
    HoldTool(handTool);
    auto* step = world->CreateGameObject("TakeHammer")->AddComponent<ChangeToolObjective>();
    step->SetDescriptionKey("TUTORIAL_CHANGE_TOOL");
    step->targetToolId = 3;
    step->showArrows = true;
    step->HandShift = {10.0f, -10.0f, 0.0f};
    // The text is read before SetActive(): it needs only the key and targetToolId, whose tool
    // supplies the name put into the sentence.
    EXPECT_EQ(step->GetDesctiption(),
              LocalizationManager::GetLocalizedStringParams("TUTORIAL_CHANGE_TOOL", {LocalizationManager::GetLocalizedString("DESIGNER_TOOL_HAMMER")}));
    // Baseline taken before activation, so the later comparison shows that the step gave back what
    // it added without assuming that nobody else listens to OnShow.
    const size_t shows = screen->OnShow.Count();
    step->SetActive();
    // The screen is hidden: no hand yet.
    EXPECT_FALSE(HandShown());

    screen->Show();
    ASSERT_TRUE(HandShown());
    // With the menu closed the hand hangs on the current tool's button. HandShift becomes its
    // anchored position, so (10, -10, 0) is read back as (10, -10).
    EXPECT_EQ(HandParent(), ButtonOf(screen->GetCurrentToolButton()));
    EXPECT_EQ(tutorialManager->GuiHand->anchoredPosition, glm::vec2(10.0f, -10.0f));
    // Clicking the tool already held toggles the menu. The first click opens it and the hand moves
    // to the hammer's own button; the second closes it and the hand returns to the current tool's
    // button.
    screen->OnToolButtonClick(handTool);
    ASSERT_TRUE(screen->OtherToolsVisible);
    ASSERT_NE(OtherButtonWith(screen, hammer), nullptr);
    EXPECT_EQ(HandParent(), ButtonOf(OtherButtonWith(screen, hammer)));
    screen->OnToolButtonClick(handTool);
    EXPECT_EQ(HandParent(), ButtonOf(screen->GetCurrentToolButton()));

    // Any other tool leaves the step open.
    HoldTool(handTool);
    EXPECT_FALSE(step->IsCompleted());
    HoldTool(hammer);
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(screen->OnShow.Count(), shows);
    EXPECT_EQ(screen->OnExpandToolsMenu.Count(), 0u);
    EXPECT_EQ(screen->OnHideToolsMenu.Count(), 0u);
    // The count is taken after completion on purpose. The screen listeners are gone by then, but
    // the one on PlayerChangedTool remains until HandleDone(), hence the difference of exactly
    // one.
    const size_t toolListeners = manager->PlayerChangedTool.Count();
    step->HandleDone();
    EXPECT_EQ(manager->PlayerChangedTool.Count(), toolListeners - 1);
}

TEST_F(DesignerPointerStepTest, TheToolStepActivatedOnAnOpenMenuPointsAtItsToolOrNowhere) {
    DesigningJobScreen* screen = JobScreen();
    ASSERT_NE(screen, nullptr);
    HoldTool(handTool);
    screen->Show();
    // The menu is opened before a step exists, so no expand event will reach the step and it has
    // to read the menu's present state when activated.
    screen->OnToolButtonClick(handTool);
    ASSERT_TRUE(screen->OtherToolsVisible);
    struct Case {
        int target;
        bool handOnHammer;
    };
    // Target 3 is the hammer and gets the hand on its button; for target 7 the hand must stay
    // hidden instead of falling back to another button.
    for (const Case c : {Case{3, true}, Case{7, false}}) {
        SCOPED_TRACE(c.target);
        auto* step = world->CreateGameObject("Step")->AddComponent<ChangeToolObjective>();
        step->targetToolId = c.target;
        step->showArrows = true;
        step->SetActive();
        EXPECT_EQ(HandShown(), c.handOnHammer);
        if (c.handOnHammer) {
            EXPECT_EQ(HandParent(), ButtonOf(OtherButtonWith(screen, hammer)));
        }
        // The step is destroyed while still open, neither completed nor handed in. The frame lets
        // the destruction take effect, after which hand and listeners must be gone, and the next
        // case starts without leftovers.
        engine::Destroy(step->gameObject());
        Frames(1);
        EXPECT_FALSE(HandShown());
        EXPECT_EQ(screen->OnExpandToolsMenu.Count(), 0u);
    }
}

TEST_F(DesignerPointerStepTest, TheStageStepPointsAtEachWantedOptionAndHidesTheHandOnAClick) {
    auto* stage = Screen<DesigningStageScreen>("ui/DesigningStageScreen.json");
    ASSERT_NE(stage, nullptr);
    ui->DesigningStageScreen = stage;
    // Index 2 is the highest the loop below uses, and the result is dereferenced there.
    ASSERT_NE(stage->GetOptionButton(2), nullptr);
    auto* step = world->CreateGameObject("Stage")->AddComponent<EndDesigningStageObjective>();
    step->showArrowOnGoodChoices = true;
    step->showArrowOverrideSorting = true;
    step->SetActive();
    // The raised number is the index of the option button, so 2 puts the hand on
    // GetOptionButton(2). The jumping order would expose a hand that stays on one button or merely
    // advances by one.
    for (int wanted : {2, 0, 1}) {
        SCOPED_TRACE(wanted);
        manager->OnDesigningStageChoicesShown.Raise(wanted);
        ASSERT_TRUE(HandShown());
        EXPECT_EQ(HandParent(), stage->GetOptionButton(wanted)->RectTransform()->transform());
        // A click only hides the hand. The step stays open for further choices until
        // EndDesigningStage is raised.
        manager->OnDesigningStageChoiceClicked.Raise();
        EXPECT_FALSE(HandShown());
        EXPECT_FALSE(step->IsCompleted());
    }
    // Brings the hand back first, so that its absence after the stage ends is the work of the
    // completion and not of an earlier click.
    manager->OnDesigningStageChoicesShown.Raise(1);
    manager->EndDesigningStage.Raise();
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(manager->OnDesigningStageChoicesShown.Count(), 0u);
    EXPECT_EQ(manager->OnDesigningStageChoiceClicked.Count(), 0u);
    step->HandleDone();
    EXPECT_EQ(manager->EndDesigningStage.Count(), 0u);

    // Without the flag no hand is shown at all.
    auto* plain = world->CreateGameObject("Plain")->AddComponent<EndDesigningStageObjective>();
    plain->SetActive();
    manager->OnDesigningStageChoicesShown.Raise(0);
    EXPECT_FALSE(HandShown());
}

TEST_F(DesignerPointerStepTest, TheTalkStepShowsItsArrowForADesignerClientAlreadySeated) {
    WorkingChairFurniture* chair = StoreWithChair();
    Frames(1);
    // The client is set directly on the chair without the sit event, so the arrow can only come
    // from the step looking at the chair during SetActive().
    chair->sittingClient = Client(true);
    auto* step = world->CreateGameObject("Talk")->AddComponent<StartDialogWithDesignerClientObjective>();
    step->SetActive();
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{chair->transform()});
    // sittingClient is still set here, so it is the event that takes the arrow away, not an empty
    // seat.
    WorkingChairFurniture::OnClientGetUp.Raise(chair);
    EXPECT_TRUE(ArrowTargets().empty());
    manager->NegotiationsWithDesignerClientStarted.Raise();
    EXPECT_TRUE(step->IsCompleted());
    // The chair listeners must be gone on completion already, before HandleDone(); the negotiation
    // listener is checked only after it.
    EXPECT_EQ(WorkingChairFurniture::OnClientSit.Count(), 0u);
    EXPECT_EQ(WorkingChairFurniture::OnClientGetUp.Count(), 0u);
    step->HandleDone();
    EXPECT_EQ(manager->NegotiationsWithDesignerClientStarted.Count(), 0u);
}

TEST_F(DesignerPointerStepTest, TheTalkStepIgnoresASeatedShopperAndPointsAtTheChairWhenAClientSitsLater) {
    WorkingChairFurniture* chair = StoreWithChair();
    Frames(1);
    chair->sittingClient = Client(false);
    auto* step = world->CreateGameObject("Talk")->AddComponent<StartDialogWithDesignerClientObjective>();
    step->SetActive();
    EXPECT_TRUE(ArrowTargets().empty());
    chair->sittingClient = nullptr;
    // The seat is emptied and SitClient() gets null, so the arrow expected next depends on the act
    // of sitting and not on who sits.
    chair->SitClient(nullptr);
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{chair->transform()});
    manager->NegotiationsWithDesignerClientStarted.Raise();
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_TRUE(ArrowTargets().empty());

    // Without the arrow the chairs are not watched.
    auto* quiet = world->CreateGameObject("Quiet")->AddComponent<StartDialogWithDesignerClientObjective>();
    // The arrow is on by default, as the earlier steps show without setting it. Turned off, the
    // step must not even subscribe to the sit event.
    quiet->showArrow = false;
    quiet->SetActive();
    EXPECT_EQ(WorkingChairFurniture::OnClientSit.Count(), 0u);
    chair->SitClient(nullptr);
    EXPECT_TRUE(ArrowTargets().empty());
}

TEST_F(DesignerPointerStepTest, TheWallStepHighlightsTheWallWithTheHammerAndEndsItsListenersAndHighlight) {
    DesignerDestructibleWall* wall = room->destructibleWall.Get();
    ASSERT_NE(wall, nullptr);
    struct Case {
        const char* name;
        bool insideAtActivation;
    };
    for (const Case c : {Case{"activated in the store", false}, Case{"activated in the house", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases share the room's wall, so its highlight and the held tool are reset first; a
        // leftover highlight would make the second case pass by itself.
        wall->SetHighlightEnabled(false);
        HoldTool(handTool);
        if (c.insideAtActivation) {
            StartJob();
        }
        auto* step = world->CreateGameObject("Wall")->AddComponent<DestroyWallObjective>();
        step->SetActive();
        // A step activated during a running job highlights at once, even with the hand tool held.
        // One activated earlier waits for the hammer, as the branch below walks through.
        EXPECT_EQ(wall->dirtyHighlight, c.insideAtActivation);
        if (!c.insideAtActivation) {
            // Outside a job nothing lights up; inside, the room alone does not, the hammer does.
            HoldTool(hammer);
            EXPECT_FALSE(wall->dirtyHighlight);
            HoldTool(handTool);
            StartJob();
            manager->PlayerEnterTargetRoom.Raise();
            EXPECT_FALSE(wall->dirtyHighlight);
            HoldTool(hammer);
            EXPECT_TRUE(wall->dirtyHighlight);
        }
        manager->DestructibleWallDestroyChanged.Raise();
        EXPECT_TRUE(step->IsCompleted());
        step->HandleDone();
        EXPECT_FALSE(wall->dirtyHighlight);
        EXPECT_EQ(manager->DestructibleWallDestroyChanged.Count(), 0u);
        EXPECT_EQ(manager->PlayerEnterTargetRoom.Count(), 0u);
        EXPECT_EQ(manager->PlayerChangedTool.Count(), 0u);
        // Closes the job, so that the next round does not begin inside the one just finished.
        LeaveJob();
    }
}

// A step handed in by an authored completion (the sequencer's CompleteCurrentStep) and not by its
// own event leaves no pointer and no listener behind.
TEST_F(DesignerPointerStepTest, PointerStepsHandedInWithoutTheirEventLeaveNoPointerOrListener) {
    DesigningJobScreen* screen = JobScreen();
    ASSERT_NE(screen, nullptr);
    auto* stage = Screen<DesigningStageScreen>("ui/DesigningStageScreen.json");
    ASSERT_NE(stage, nullptr);
    ui->DesigningStageScreen = stage;
    WorkingChairFurniture* chair = StoreWithChair();
    Frames(1);
    chair->sittingClient = Client(true);
    HoldTool(handTool);
    // The screen is visible before the tool step starts, so activation alone brings up its hand.
    // The baseline that follows is taken before any step has subscribed.
    screen->Show();
    const size_t shows = screen->OnShow.Count();

    auto* toolStep = world->CreateGameObject("Tool")->AddComponent<ChangeToolObjective>();
    toolStep->targetToolId = 3;
    toolStep->showArrows = true;
    auto* stageStep = world->CreateGameObject("Stage")->AddComponent<EndDesigningStageObjective>();
    stageStep->showArrowOnGoodChoices = true;
    auto* talkStep = world->CreateGameObject("Talk")->AddComponent<StartDialogWithDesignerClientObjective>();
    // CompleteCurrentStep() works on the step that currentObjective selects from this list, so the
    // list and the cases below must keep the same order.
    tutorialManager->PlayerObjectives = {toolStep, stageStep, talkStep};
    struct Case {
        PlayerObjective* step;
        // Does whatever is still needed after activation to bring up the pointer, then tells
        // whether it shows. The stage step needs its choices raised first; the other two point
        // from SetActive() on.
        std::function<bool()> pointerShown;
    };
    const std::vector<Case> cases = {
        {toolStep, [&] { return HandShown(); }},
        {stageStep, [&] {
             manager->OnDesigningStageChoicesShown.Raise(1);
             return HandShown();
         }},
        {talkStep, [&] { return !ArrowTargets().empty(); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].step->gameObject()->name);
        tutorialManager->currentObjective = static_cast<int>(i);
        cases[i].step->SetActive();
        ASSERT_TRUE(cases[i].pointerShown());
        // None of the steps gets its own completing event here, so the cleanup has to come from
        // the hand-in itself. Hand and arrows are both checked after each step, whichever of them
        // it used.
        tutorialManager->CompleteCurrentStep();
        EXPECT_TRUE(cases[i].step->IsCompleted());
        EXPECT_FALSE(HandShown());
        EXPECT_TRUE(ArrowTargets().empty());
    }
    EXPECT_EQ(screen->OnShow.Count(), shows);
    EXPECT_EQ(screen->OnExpandToolsMenu.Count(), 0u);
    EXPECT_EQ(manager->OnDesigningStageChoicesShown.Count(), 0u);
    EXPECT_EQ(WorkingChairFurniture::OnClientSit.Count(), 0u);
    EXPECT_EQ(WorkingChairFurniture::OnClientGetUp.Count(), 0u);
}

} // namespace
} // namespace shopfloor::testing
