/*
 * Checks the steps that follow a designer order's tasks: painting walls, changing floors, placing
 * new furniture and removing the old. The helpers change the room or the placed pieces and then
 * notify the manager, and the tests read the step's text, its completion and the manager's
 * listener counts. The wall and floor steps share their tests through a table, while the two
 * furniture steps have tests of their own. StartJob() and LeaveJob() open and close the order
 * around a step, which may be activated before or during it.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerJobRoomFloor.h"
#include "store/furniture/Furniture.h"
#include "tests/tutorial/designer/DesignerStepFixture.h"
#include "tutorial/designer/ChangeFloorsObjective.h"
#include "tutorial/designer/OrderAndPlaceNewDesignerFurnitureObjective.h"
#include "tutorial/designer/PaintWallsObjective.h"
#include "tutorial/designer/RemoveDesignerFurnitureObjective.h"

namespace shopfloor::testing {
namespace {

using namespace tutorial;

class DesignerTaskStepTest : public DesignerStepTest {
public:
    // Lays the order's texture on the first `count` floors of the room, as the trowel does.
    void ChangeFloors(int count) {
        // Counting starts at the first floor on each call, so calls do not add up: 2 and then 3
        // leaves three floors changed, not five. A count beyond the room's floors is capped.
        for (int i = 0; i < count && i < static_cast<int>(room->floors.size()); ++i) {
            DesignerJobRoomFloor* floor = room->floors[static_cast<size_t>(i)].Get();
            // The texture is set before the manager is told, so that it finds the floor in its new
            // state.
            floor->TextureData = floorTexture;
            manager->DesignerJobRoomFloorOnPlayerChangedTexture(floor);
        }
    }

    // A bought piece of the product standing placed in the house.
    void Place(FurnitureData* product) {
        auto* piece = world->CreateGameObject("Placed")->AddComponent<Furniture>();
        piece->furnitureData = product;
        manager->placedFurniture.emplace_back(piece);
        // The piece goes straight into the manager's list, so the change has to be announced by
        // hand or a listening step would not hear of it.
        manager->FurnitureToPlaceStatusChanged.Raise();
    }

    // The markup expected around the names of pieces that are still to be dealt with.
    static std::string Yellow(const std::string& text) { return "<color=yellow>" + text + "</color>"; }
    static std::string Named(FurnitureData* product) { return LocalizationManager::GetLocalizedString(product->GetName()); }
};

// The wall and floor steps: one table row each.
struct SurfaceCase {
    const char* name;
    std::function<DesignerTaskObjective*(engine::World&)> make;
    // A pointer to member, so the table can name an event without having a manager; the tests bind
    // it with manager->*c.status.
    engine::Event<> DesignerJobManager::*status;
    // Brings the first n surfaces into the ordered state. The number is a running total, so a
    // later call with a higher n includes the earlier ones.
    std::function<void(DesignerTaskStepTest&, int)> work;
    // Read from the room at run time, so the tests do not depend on how many walls or floors the
    // house has.
    std::function<int(DesignerTaskStepTest&)> total;
    // The task's text for `done` pieces.
    std::function<std::string(DesignerTaskStepTest&, int)> text;
};

std::vector<SurfaceCase> SurfaceCases() {
    return {
        {"PaintWalls", [](engine::World& w) { return w.CreateGameObject("Step")->AddComponent<PaintWallsObjective>(); },
         &DesignerJobManager::WallsStatusChanged, [](DesignerTaskStepTest& t, int n) { t.PaintWalls(n); },
         [](DesignerTaskStepTest& t) { return t.room->GetWallsCount(); },
         [](DesignerTaskStepTest& t, int done) {
             // The count follows the task's sentence: 2 walls done out of 5 ends in " (2/5)".
             return LocalizationManager::GetLocalizedStringParams("UI_PAINT_WALLS_COLOR", {t.paint->GetName()}) + " (" +
                    std::to_string(done) + "/" + std::to_string(t.room->GetWallsCount()) + ")";
         }},
        {"ChangeFloors", [](engine::World& w) { return w.CreateGameObject("Step")->AddComponent<ChangeFloorsObjective>(); },
         &DesignerJobManager::FloorsStatusChanged, [](DesignerTaskStepTest& t, int n) { t.ChangeFloors(n); },
         [](DesignerTaskStepTest& t) { return t.room->GetFloorsCount(); },
         [](DesignerTaskStepTest& t, int done) {
             return LocalizationManager::GetLocalizedStringParams("UI_CHANGE_FLOORS_TEXTURE", {t.floorTexture->GetName()}) + " (" +
                    std::to_string(done) + "/" + std::to_string(t.room->GetFloorsCount()) + ")";
         }},
    };
}

TEST_F(DesignerTaskStepTest, SurfaceStepsFollowTheTaskAcrossLeavingAndANewOrderWithOneListenerEach) {
    const std::string waitText = LocalizationManager::GetLocalizedString("UI_START_NEW_ORDER_TO_CONTINUE");
    ASSERT_FALSE(waitText.empty());
    for (const SurfaceCase& c : SurfaceCases()) {
        SCOPED_TRACE(c.name);
        engine::Event<>& status = manager->*c.status;
        // These baselines are taken before the step exists, so the later checks measure only what
        // the step itself adds and removes.
        const size_t started = manager->DesigningOrderStarted.Count();
        const size_t exited = manager->ExitDesignerOrderCompleted.Count();
        const size_t listening = status.Count();
        const int total = c.total(*this);
        ASSERT_GE(total, 1);
        // Enough to show progress, never enough to finish: 5 surfaces give 2, 2 give 1, and a
        // single one gives 0.
        const int partial = std::min(2, total - 1);

        DesignerTaskObjective* step = c.make(*world);
        step->SetActive();
        EXPECT_EQ(step->GetDesctiption(), waitText);
        StartJob();
        c.work(*this, partial);
        EXPECT_FALSE(step->IsCompleted());
        EXPECT_EQ(step->GetDesctiption(), c.text(*this, partial));

        // Leaving with the task open: the wait text, and the next order picks the task up.
        LeaveJob();
        EXPECT_EQ(step->GetDesctiption(), waitText);
        StartJob();
        // The finished surfaces keep their look while the player is away, so the new order resumes
        // at the partial count and not at zero.
        EXPECT_EQ(step->GetDesctiption(), c.text(*this, partial));
        // A second order does not double the status listener.
        EXPECT_EQ(status.Count(), listening + 1);
        // Back at the baseline while an order runs: the step listens for a start only when it
        // waits for one, and leaving must subscribe it again or the second order would have gone
        // unnoticed.
        EXPECT_EQ(manager->DesigningOrderStarted.Count(), started);

        // Stops one short of the total first, so that completion is pinned to the last surface.
        c.work(*this, total - 1);
        EXPECT_FALSE(step->IsCompleted());
        c.work(*this, total);
        EXPECT_TRUE(step->IsCompleted());
        // All three counts must be back on completion, before HandleDone() is called.
        EXPECT_EQ(status.Count(), listening);
        EXPECT_EQ(manager->DesigningOrderStarted.Count(), started);
        EXPECT_EQ(manager->ExitDesignerOrderCompleted.Count(), exited);
        step->HandleDone();
        LeaveJob();
        // Both rows use the same room, so walls and floors return to the look that SetUp gave
        // them.
        for (auto& wall : room->properWalls) {
            wall->ColorData = initialPaint;
        }
        for (auto& floor : room->floors) {
            floor->TextureData = initialFloor;
        }
    }
}

TEST_F(DesignerTaskStepTest, ATaskAlreadyDoneWhenTheStepBeginsCompletesAThirdOfASecondLaterWithoutAnEvent) {
    for (const SurfaceCase& c : SurfaceCases()) {
        SCOPED_TRACE(c.name);
        StartJob();
        // The work is finished before the step is created, so no status event is left to complete
        // it. The step has to notice this by itself and does not subscribe to the event.
        c.work(*this, c.total(*this));
        DesignerTaskObjective* step = c.make(*world);
        const size_t listening = (manager->*c.status).Count();
        step->SetActive();
        EXPECT_FALSE(step->IsCompleted());
        EXPECT_EQ((manager->*c.status).Count(), listening);
        // The two waits bracket the delay: at 0.2 s the step is still open, and at 0.35 s it is
        // just past a third of a second (about 0.333) and complete.
        Seconds(0.2);
        EXPECT_FALSE(step->IsCompleted());
        Seconds(0.15);
        EXPECT_TRUE(step->IsCompleted());
        step->HandleDone();
        LeaveJob();
    }
}

TEST_F(DesignerTaskStepTest, TheNewFurnitureStepMarksEveryKindStillShortAndCountsOnlyWhatTheOrderAsks) {
    FurnitureData* fridge = engine::Resources::Load<FurnitureData>("catalogue/furniture/Fridge.json");
    FurnitureData* shelf = engine::Resources::Load<FurnitureData>("catalogue/furniture/SmallShelf.json");
    ASSERT_TRUE(fridge && shelf);
    auto* step = world->CreateGameObject("Step")->AddComponent<OrderAndPlaceNewDesignerFurnitureObjective>();
    step->SetActive();
    // StartJob() does not fill this list, so it is set beforehand and is in place when the start
    // is raised. The order asks for three pieces of two kinds.
    manager->furnitureToPlace = {fridge, fridge, shelf};
    StartJob();
    Place(fridge);
    const std::string head = LocalizationManager::GetLocalizedString("UI_ORDER_AND_PLACE_NEW_FURNITURE");
    // Each kind is named once, however many are asked for. One fridge of two is placed, so both
    // names are still yellow and the count is 1 of 3.
    EXPECT_EQ(step->GetDesctiption(), head + " " + Yellow(Named(fridge)) + ", " + Yellow(Named(shelf)) + " (1/3)");
    Place(fridge);
    EXPECT_EQ(step->GetDesctiption(), head + " " + Named(fridge) + ", " + Yellow(Named(shelf)) + " (2/3)");
    // A third fridge does not stand in for the missing shelf.
    Place(fridge);
    EXPECT_FALSE(step->IsCompleted());
    // The surplus fridge is not counted, so the total stays at 2 of 3, yet its name is yellow
    // again: it was plain only with exactly two placed.
    EXPECT_EQ(step->GetDesctiption(), head + " " + Yellow(Named(fridge)) + ", " + Yellow(Named(shelf)) + " (2/3)");
    // Nor does it keep the step open once the shelf stands too.
    Place(shelf);
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_EQ(manager->FurnitureToPlaceStatusChanged.Count(), 0u);
}

TEST_F(DesignerTaskStepTest, TheRemoveStepHighlightsThePiecesAndNamesThoseStillStanding) {
    // Two pieces are needed so that one can be removed while another is still named as standing.
    ASSERT_GE(room->furniture.size(), 2u);
    auto* step = world->CreateGameObject("Step")->AddComponent<RemoveDesignerFurnitureObjective>();
    step->SetActive();
    // The hammer is taken before the order starts, so the start alone must not highlight anything.
    HoldTool(hammer);
    StartJob();
    auto highlighted = [&] {
        int n = 0;
        for (const auto& piece : room->furniture) {
            n += piece->dirtyHighlight ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(highlighted(), 0);
    // Entering the target room highlights whatever the tool; taking the hand does too.
    manager->PlayerEnterTargetRoom.Raise();
    EXPECT_EQ(highlighted(), static_cast<int>(room->furniture.size()));
    // Cleared by hand, so that the next highlight can only come from the tool change.
    for (const auto& piece : room->furniture) {
        piece->SetHighlightEnabled(false);
    }
    HoldTool(hammer);
    EXPECT_EQ(highlighted(), 0);
    HoldTool(handTool);
    EXPECT_EQ(highlighted(), static_cast<int>(room->furniture.size()));

    DesignerJobFurniture* first = room->furniture.front().Get();
    manager->OnDesignFurnitureRemoved(first);
    std::string names;
    // The removed piece remains in the room's list and in the text, but without colour. With three
    // pieces the names read plain, yellow, yellow, followed by (1/3).
    for (size_t i = 0; i < room->furniture.size(); ++i) {
        const std::string name = room->furniture[i]->GetLocalizedName();
        names += (i ? ", " : "") + (i == 0 ? name : Yellow(name));
    }
    EXPECT_EQ(step->GetDesctiption(), LocalizationManager::GetLocalizedString("UI_REMOVE_OLD_FURNITURE_TASK") + " " + names + " (1/" +
                                          std::to_string(room->furniture.size()) + ")");
    // The first piece is reported a second time here, and the step must still complete once the
    // others have followed.
    for (const auto& piece : room->furniture) {
        manager->OnDesignFurnitureRemoved(piece.Get());
    }
    EXPECT_TRUE(step->IsCompleted());
    // HandleDone() is not called in this test, so completion alone has to drop these listeners.
    EXPECT_EQ(manager->PlayerEnterTargetRoom.Count(), 0u);
    EXPECT_EQ(manager->PlayerChangedTool.Count(), 0u);
    EXPECT_EQ(manager->FurnitureToRemoveStatusChanged.Count(), 0u);
}

// The hand held when the task is picked up highlights at once, also for an order started before
// the step.
TEST_F(DesignerTaskStepTest, TheRemoveStepActivatedInsideTheHouseWithTheHandHighlightsAtOnce) {
    HoldTool(handTool);
    StartJob();
    auto* step = world->CreateGameObject("Step")->AddComponent<RemoveDesignerFurnitureObjective>();
    step->SetActive();
    for (const auto& piece : room->furniture) {
        EXPECT_TRUE(piece->dirtyHighlight) << piece->gameObject()->name;
    }
    // Destroyed with the task still open: after the frame, the listener for leaving the order must
    // be gone as well as those for the room and the furniture.
    engine::Destroy(step->gameObject());
    Frames(1);
    EXPECT_EQ(manager->PlayerEnterTargetRoom.Count(), 0u);
    EXPECT_EQ(manager->FurnitureToRemoveStatusChanged.Count(), 0u);
    EXPECT_EQ(manager->ExitDesignerOrderCompleted.Count(), 0u);
}

} // namespace
} // namespace shopfloor::testing
