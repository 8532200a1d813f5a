/*
 * Runs whole designer visits through DesignerJobManager: entering the house, working with the
 * tools, automatic work for premium or a video, the exit question, and visits that fail or are
 * dropped. Most tests call the fixture's Enter first, then act as the player would, by raising UI
 * click events, touching walls, floors and pieces, or changing the tool. The manager's handlers
 * turn this into costs on the order, task progress and status events, which the tests read back.
 * Money in the save stays untouched by such work, while premium is taken at once and may be
 * refunded. Tests that call ExpectStoreGivenBack must record baseSubscriptions before the visit
 * begins.
 */
#include "tests/designer/DesignerVisitFixture.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/FurnitureManager.h"
#include "core/GameTimeManager.h"
#include "core/behaviours/facing/FollowingArrow.h"
#include "core/sound/SoundBank.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/BaseUIScreen.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "designer/AutomaticallyPaintWallsOrChangeFloorsScreen.h"
#include "designer/ChangeFloorsDesignerTool.h"
#include "designer/DesignFurnitureEntryUI.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobInteractablePart.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerJobRoomFloor.h"
#include "designer/DesignerJobRoomTrigger.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderCurrentTaskView.h"
#include "designer/DesigningOrderResult.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/ExitDesignerJobDoor.h"
#include "designer/FloorTextureEntryUI.h"
#include "designer/HandDesignerTool.h"
#include "designer/PaintEntryUI.h"
#include "designer/PaintRollerDesignerTool.h"
#include "designer/RoomSetting.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Selectable.h"
#include "services/RewardedType.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/computer/ShopScreen.h"
#include "store/furniture/Furniture.h"

namespace shopfloor::testing {
namespace {

// A tool of a kind the visit does not know.
class StrangeTool : public DesignerTool {
public:
    // The overrides do nothing, because only the class itself matters: the manager picks its
    // handling by the tool's type.
    bool CanWork() override { return true; }
    void StartUse() override {}
    void StopUse() override {}
    void OnUsingMaterialChanged() override {}
};

// The visit's fixture; a dropped visit is checked against everything it gives back.
class DesignerJobVisitTest : public DesignerVisitTest {
public:
    // Everything a dropped visit gives back to the store.
    void ExpectStoreGivenBack() {
        // The checks cover state, scene, screens, clock, handlers, tool and position together,
        // since a drop that misses one of them would leave the store half locked.
        EXPECT_FALSE(manager->whileDesigningHouse);
        EXPECT_FALSE(manager->currentDesigningHouse);
        EXPECT_TRUE(engine::FindObjectsOfType<DesignerJobHouse>(true).empty()) << "no house is left in the scene";
        EXPECT_TRUE(Gone(blackFade->GetComponent<BaseUIScreen>()));
        EXPECT_TRUE(Shown(controls)) << "controls unlocked";
        EXPECT_FALSE(clock->pause) << "the day goes on";
        EXPECT_TRUE(Gone(jobScreen));
        EXPECT_TRUE(Gone(taskView));
        EXPECT_TRUE(Gone(offer));
        // Comparing with the count taken before the visit shows both a handler left behind and one
        // of somebody else's removed by mistake.
        EXPECT_EQ(VisitSubscriptions(), baseSubscriptions);
        EXPECT_EQ(player->GetCurrentDesignerTool(), hand);
        EXPECT_NEAR(glm::distance(player->transform()->position(), spawn->position()), 0.0f, 0.05f) << "the player is back in the store";
    }
};

TEST_F(DesignerJobVisitTest, TheEntryMovesThePlayerInHandsTheHandPausesTheClockAndSubscribesOnce) {
    int started = 0;
    bool visitAtStart = false;
    // The flags are read inside the handler, because listeners of DesigningOrderStarted must
    // already find a running visit and a stopped clock. Reading them after the sequence would not
    // prove that order.
    manager->DesigningOrderStarted.Add([&] {
        ++started;
        visitAtStart = manager->whileDesigningHouse && clock->pause;
    });
    manager->StartCoroutine(manager->MovePlayerToDesigningOrderSequence(order));
    EXPECT_FALSE(Shown(controls)) << "controls locked at once";
    EXPECT_TRUE(blackFade->IsShowing() || blackFade->IsVisible());
    // 0.4 seconds falls short of the half-second wait, so the screen is already fading and the
    // controls are locked while no house exists yet.
    Seconds(0.4);
    EXPECT_FALSE(manager->currentDesigningHouse) << "the house comes after the half-second wait";

    // Waits for a state instead of a fixed time, so the checks below see a running visit with the
    // fade gone. ASSERT ends the test here if that never happens, before the house pointer is
    // used.
    ASSERT_TRUE(world->StepUntil([&] { return manager->whileDesigningHouse && blackFade->IsHidden(); }, 200, kFrame));
    DesignerJobHouse* house = manager->currentDesigningHouse.Get();
    ASSERT_NE(house, nullptr);
    ASSERT_NE(Room(), nullptr);
    EXPECT_TRUE(Room()->Is(0, DesignerJobRoomType::LivingRoom));
    EXPECT_NEAR(glm::distance(player->transform()->position(), house->spawnPoint->position()), 0.0f, 0.05f);
    EXPECT_EQ(player->GetCurrentDesignerTool(), hand);
    EXPECT_TRUE(clock->pause);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(visitAtStart);
    EXPECT_TRUE(Shown(controls));
    EXPECT_TRUE(Shown(jobScreen));
    EXPECT_TRUE(Shown(taskView));
    EXPECT_EQ(manager->WallPaintingColor(), nullptr);
    EXPECT_EQ(manager->FloorChangeTexture(), nullptr);
    EXPECT_FALSE(manager->AllTasksCompletedInfoShown);
    // Pieces 0 and 1 are to be removed and piece 2 stays. The armchair is listed twice because the
    // list has one entry per swap, not one per product.
    ASSERT_EQ(manager->furnitureToRemove.size(), 2u);
    EXPECT_EQ(manager->furnitureToRemove[0]->Id, 0);
    EXPECT_EQ(manager->furnitureToRemove[1]->Id, 1);
    EXPECT_EQ(manager->furnitureToPlace, (std::vector<FurnitureData*>{armchair, armchair}));
    EXPECT_TRUE(Room()->destructibleWall->gameObject()->activeSelf()) << "the breakable wall stands for the visit";

    // The HUD has subscriptions of its own while shown: the visit's fifteen are told apart by removing them.
    const int during = VisitSubscriptions();
    manager->AddWhileDesigningJobInHouseRequiredEvents();
    EXPECT_EQ(VisitSubscriptions(), during) << "a second add never doubles a handler";
    manager->RemoveWhileDesigningJobInHouseRequiredEvents();
    // Only the difference is compared, so the HUD's own handlers cancel out. A handler added twice
    // by the call above would show up here or in the check before it.
    EXPECT_EQ(during - VisitSubscriptions(), 15);
    manager->RemoveWhileDesigningJobInHouseRequiredEvents();
    EXPECT_EQ(during - VisitSubscriptions(), 15) << "removing twice takes nobody else's handler";
    // Puts the visit's handlers back, so the remaining checks run against a visit in its normal
    // state.
    manager->AddWhileDesigningJobInHouseRequiredEvents();
    for (int id : {0, 1, 2}) {
        EXPECT_EQ(Piece(id)->OnInteractionEvent.Count(), 1u) << "piece " << id << " is bound once though its room was initialised twice";
    }

    // The player stands in the target room's volume: the trigger reports it.
    Frames(3);
    EXPECT_EQ(manager->playerCurrentRoomId, 0);
    EXPECT_TRUE(manager->doneFirstEnterToTargetRoom);
}

struct ToolCase {
    // The id passed to SetPlayerTool. In the rows below 1 opens the walls, 2 the floor and 3 the
    // breakable wall, while 0 is the hand, which opens the old pieces.
    int id;
    bool walls;
    bool floors;
    bool breakableWall;
    // Layers of the pieces to remove and of the piece that stays.
    int removeLayer;
    // Differs from removeLayer only under the hand, where the pieces to remove are interactable
    // and the kept piece is on the default layer.
    int keptLayer;
};

// What a tool may touch is expressed by object layers, so each row checks the layers of the walls,
// the floor, the breakable wall and the three pieces after the tool is handed over.
TEST_F(DesignerJobVisitTest, EachToolLeavesOnlyItsOwnTargetsUsable) {
    Enter();
    // The rows run in one visit, each starting from the layers the row before left. The hand comes
    // twice, after the roller and after tool 3, so a layer that is not reset on a change shows up.
    const ToolCase cases[] = {
        {1, true, false, false, DesignerJobFurniture::IgnoreRaycastLayer, DesignerJobFurniture::IgnoreRaycastLayer},
        {0, false, false, false, DesignerJobFurniture::InteractableLayer, DesignerJobFurniture::DefaultLayer},
        {2, false, true, false, DesignerJobFurniture::IgnoreRaycastLayer, DesignerJobFurniture::IgnoreRaycastLayer},
        {3, false, false, true, DesignerJobFurniture::DefaultLayer, DesignerJobFurniture::DefaultLayer},
        {0, false, false, false, DesignerJobFurniture::InteractableLayer, DesignerJobFurniture::DefaultLayer},
    };
    int changes = 0;
    manager->PlayerChangedTool.Add([&] { ++changes; });
    const int interactable = DesignerJobInteractablePart::InteractableLayer;
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.id);
        manager->SetPlayerTool(c.id);
        EXPECT_EQ(player->GetCurrentDesignerTool()->Id(), c.id);
        for (const auto& wall : Room()->properWalls) {
            // Comparing two booleans checks both directions: the part is on the interactable layer
            // when the tool works on walls, and off it otherwise.
            EXPECT_EQ(wall->interactablePart->gameObject()->layer() == interactable, c.walls) << wall->gameObject()->name;
        }
        EXPECT_EQ(Room()->floors.at(0)->interactablePart->gameObject()->layer() == interactable, c.floors);
        EXPECT_EQ(Room()->destructibleWall->gameObject()->layer() == DesignerDestructibleWall::InteractableLayer, c.breakableWall);
        EXPECT_EQ(Piece(0)->gameObject()->layer(), c.removeLayer);
        EXPECT_EQ(Piece(1)->gameObject()->layer(), c.removeLayer);
        EXPECT_EQ(Piece(2)->gameObject()->layer(), c.keptLayer);
    }
    EXPECT_EQ(changes, static_cast<int>(std::size(cases)));

    // An unknown kind is an authoring fault: logged, nothing raised, and the game goes on.
    Tool<StrangeTool>("Strange", 7);
    engine::LogCapture log;
    manager->SetPlayerTool(7);
    // The unknown tool is still put in the player's hands; only the PlayerChangedTool event is
    // held back, so the count stays at 5.
    EXPECT_EQ(player->GetCurrentDesignerTool()->Id(), 7);
    EXPECT_EQ(changes, static_cast<int>(std::size(cases)));
    ASSERT_FALSE(log.Lines().empty());
    // The expected text contains the full type name with its namespaces, so renaming or moving
    // StrangeTool changes this message too.
    EXPECT_EQ(log.Lines().back().text,
              "DesignerJobManager: Not implemented code for handing designer tool of type shopfloor::testing::(anonymous namespace)::StrangeTool")
        << log.Lines().back().text;
}

// Rooms are reported by calling OnPlayerEnterRoom directly, so the order of rooms is exact and
// does not depend on physics or frames.
TEST_F(DesignerJobVisitTest, RoomTrackingRaisesOnChangesAndTheArrowLeadsToTheTargetUntilFirstEntered) {
    Enter();
    // Start over as if the player had arrived outside the target room.
    manager->playerCurrentRoomId = -1;
    // The entry already put the player in room 0 and set this flag. Without the reset the arrow
    // would stay hidden from the start.
    manager->doneFirstEnterToTargetRoom = false;
    std::vector<int> changed;
    int entered = 0;
    manager->OnPlayerChangedRoomEvent.Add([&](int id, DesignerJobRoomType) { changed.push_back(id); });
    manager->PlayerEnterTargetRoom.Add([&] { ++entered; });
    engine::LogCapture log;

    manager->OnPlayerEnterRoom(1, DesignerJobRoomType::Bedroom);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    // The arrow follows the room's trigger, the same object that reports the player's arrival.
    EXPECT_EQ(arrow->following.Get(), Room()->GetRoomTrigger()->transform());
    manager->OnPlayerEnterRoom(1, DesignerJobRoomType::Bedroom);
    EXPECT_EQ(changed, std::vector<int>{1}) << "the same room twice raises nothing";
    EXPECT_EQ(log.Count("player room changed 1, Bedroom"), 1);

    manager->OnPlayerEnterRoom(0, DesignerJobRoomType::LivingRoom);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    manager->OnPlayerEnterRoom(4, DesignerJobRoomType::Hall);
    EXPECT_FALSE(arrow->gameObject()->activeSelf()) << "once entered, the arrow does not come back";
    manager->OnPlayerEnterRoom(0, DesignerJobRoomType::LivingRoom);
    // The target room's event comes on each return to it, unlike the arrow, which is needed only
    // until the first entry. With visits to 1, 0, 4 and 0 it is raised twice.
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(changed, (std::vector<int>{1, 0, 4, 0}));
}

// Removal gives one line per old piece, while new furniture gives one line per product. Two swaps
// to the same armchair therefore make a single line that counts to 2.
TEST_F(DesignerJobVisitTest, TaskLinesComeInOrderAndTwoSwapsOfOneProductNeedTwoPieces) {
    Enter();
    auto types = [&] {
        std::vector<DesignerTaskTypes> t;
        for (const auto& line : manager->GetTasksTexts()) {
            t.push_back(line.Type);
        }
        return t;
    };
    EXPECT_EQ(types(), (std::vector<DesignerTaskTypes>{DesignerTaskTypes::DestroyInternalWall, DesignerTaskTypes::PaintWalls,
                                                       DesignerTaskTypes::ChangeFloors, DesignerTaskTypes::RemoveOldFurniture,
                                                       DesignerTaskTypes::RemoveOldFurniture, DesignerTaskTypes::OrderAndPlaceNewFurniture}));
    // The lines come in a fixed order, so an index stands for a task: 0 the breakable wall, 1 the
    // paint, 2 the floor, 3 and 4 the removals, 5 the new furniture.
    const auto lines = manager->GetTasksTexts();
    EXPECT_EQ(lines[1].Text, "<b>Living room</b> - Paint the walls " + order->SelectedWallColorData->GetName());
    EXPECT_EQ(lines[1].Progress, "0/4") << "the ignored wall is not counted";
    EXPECT_EQ(lines[2].Progress, "0/1");
    EXPECT_EQ(lines[3].Text, "<b>Living room</b> - Remove the old Couch");
    EXPECT_EQ(lines[4].Text, "<b>Living room</b> - Remove the old Plant");
    EXPECT_EQ(lines[5].Progress, "0/2");
    EXPECT_EQ(lines[0].Progress, "0/1");

    int placedEvents = 0;
    manager->FurnitureToPlaceStatusChanged.Add([&] { ++placedEvents; });
    struct Step {
        const char* progress;
        bool done;
        int statusDone;
    };
    // The third piece is one more than the order asks for. The line stays at 2/2 and the status at
    // 2, so a surplus piece cannot make up for another task.
    const Step steps[] = {{"1/2", false, 1}, {"2/2", true, 2}, {"2/2", true, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.progress);
        // Placing the piece is enough: the manager hears of it through its handlers, and the lines
        // are read again straight after with no frame in between.
        NewPiece(armchair)->SetOnPlace();
        const auto line = manager->GetAddNewFurnitureTasks(DesignerJobRoomType::LivingRoom).at(0);
        EXPECT_EQ(line.Progress, s.progress);
        EXPECT_EQ(line.Done, s.done);
        EXPECT_EQ(manager->GetAddNewFurnitureTaskStatus().done, s.statusDone);
        EXPECT_EQ(manager->GetAddNewFurnitureTaskStatus().total, 2);
    }
    EXPECT_EQ(manager->GetCurrentAddNewFurnitureTasks().at(0).Placed, 3) << "the tutorial's count is not capped";
    // The event is raised for the surplus piece too, although the shown progress does not change.
    EXPECT_EQ(placedEvents, 3);
    EXPECT_EQ(manager->GetRoomLocalizedName(DesignerJobRoomType::Garage), "Garage");
    // The lookup throws for this value rather than returning an empty name, which would reach the
    // player as a task line without its room.
    EXPECT_THROW(DesignerJobManager::GetRoomLocalizedName(static_cast<DesignerJobRoomType>(7)), std::out_of_range);
}

TEST_F(DesignerJobVisitTest, ARoomWithoutBreakableWallHasNoWallLineAndAnEmptySwapListNoFurnitureLines) {
    auto kitchen = MakeOrder(2);
    kitchen->ChangeFurnitureDatas.clear();
    // An order that already drew its swaps as none: the spawn must not draw new ones.
    manager->randomFurnitureCountToChangeRange = {0, 0};
    Enter(kitchen);
    ASSERT_TRUE(Room()->Is(2, DesignerJobRoomType::Kitchen));
    // With no breakable wall in the room both halves of the pair are false, so the missing wall is
    // not mistaken for a finished task.
    EXPECT_EQ(manager->GetDestructibleWallTaskStatus(), (std::pair<bool, bool>{false, false}));
    const auto lines = manager->GetTasksTexts();
    // Tasks with nothing to do are left out altogether instead of appearing as 0/0 lines, so only
    // paint and floor remain.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Type, DesignerTaskTypes::PaintWalls);
    EXPECT_EQ(lines[1].Type, DesignerTaskTypes::ChangeFloors);
}

// Cost and progress follow different rules: each stroke books the price of the colour used, while
// progress counts the walls that now have the ordered colour.
TEST_F(DesignerJobVisitTest, PaintAndFloorsByHandBookTheirMaterialOnTheOrder) {
    Enter();
    auto* sky = order->SelectedWallColorData;
    auto* red = Load<DesignerColorData>("designer/paints/BrickRed.json");
    ui->ShopScreen = MakeView<ShopScreen>("ShopScreen");
    // The shop must be open before the click, or the check that it closes would prove nothing.
    ui->ShopScreen->Show();
    int colourChanged = 0;
    manager->OnPaintingColorChanged.Add([&] { ++colourChanged; });
    PaintEntryUI::OnClickEvent.Raise(sky);
    EXPECT_EQ(manager->WallPaintingColor(), sky);
    EXPECT_EQ(colourChanged, 1);
    EXPECT_TRUE(Gone(ui->ShopScreen.Get())) << "a chosen paint closes the shop";

    std::vector<std::string> events;
    manager->WallsStatusChanged.Add([&] { events.push_back("walls"); });
    manager->FloorsStatusChanged.Add([&] { events.push_back("floors"); });
    manager->OrderStatusChanged.Add([&] { events.push_back("order"); });
    const float dollars = saver->GetDollars();
    DesignerJobRoomWall* first = Room()->properWalls.at(0).Get();
    first->OnInteraction(0);
    // The second stroke changes nothing on the wall but is booked again: the cost is twice the
    // price while the status stays at 1 wall.
    first->OnInteraction(0);
    EXPECT_FLOAT_EQ(order->GetCost(DesignerTaskTypes::PaintWalls), 2 * sky->GetPrice()) << "a wall painted twice is paid twice";
    EXPECT_EQ(manager->GetWallsStatus().done, 1);

    PaintEntryUI::OnClickEvent.Raise(red);
    // Red is booked at its own price because the manager uses the colour chosen last, even when it
    // is not the one the order asks for.
    Room()->properWalls.at(1)->OnInteraction(0);
    EXPECT_FLOAT_EQ(order->GetCost(DesignerTaskTypes::PaintWalls), 2 * sky->GetPrice() + red->GetPrice());
    EXPECT_EQ(manager->GetWallsStatus().done, 1) << "another colour does not advance the line";

    FloorTextureEntryUI::OnClickEvent.Raise(order->SelectedFloorTextureData);
    EXPECT_EQ(manager->FloorChangeTexture(), order->SelectedFloorTextureData);
    Room()->floors.at(0)->OnInteraction(0);
    EXPECT_FLOAT_EQ(order->GetCost(DesignerTaskTypes::ChangeFloors), order->SelectedFloorTextureData->GetPrice());
    EXPECT_TRUE(manager->GetCurrentChangeFloorsTask().Done);
    // Three strokes and one floor give four pairs. In each pair the material's own event comes
    // before the order's, so listeners of the order see the task status already raised.
    EXPECT_EQ(events, (std::vector<std::string>{"walls", "order", "walls", "order", "walls", "order", "floors", "order"}));
    EXPECT_FLOAT_EQ(saver->GetDollars(), dollars) << "nothing is paid during the visit";
}

TEST_F(DesignerJobVisitTest, ABoughtPieceComesInABoxAndIsBookedAndPlacingIsTracked) {
    Enter();
    const float dollars = saver->GetDollars();
    // The click only opens a question. Cost and box come with the accept button, which the
    // rejected first try proves by leaving the cost at 0.
    DesignFurnitureEntryUI::OnClickEvent.Raise(armchair);
    ASSERT_TRUE(Shown(dialog));
    EXPECT_NE(dialog->messageLabel->text.find("<color=#00B000FF>12.5 <sprite=0> </color>"), std::string::npos) << dialog->messageLabel->text;
    EXPECT_NE(dialog->messageLabel->text.find("<color=#AB806BFF>"), std::string::npos);
    dialog->rejectButton->Press();
    EXPECT_TRUE(Gone(dialog));
    EXPECT_FLOAT_EQ(order->GetCost(DesignerTaskTypes::OrderAndPlaceNewFurniture), 0.0f);

    DesignFurnitureEntryUI::OnClickEvent.Raise(armchair);
    dialog->acceptButton->Press();
    Frames(1);
    EXPECT_TRUE(Gone(dialog));
    EXPECT_FLOAT_EQ(order->GetCost(DesignerTaskTypes::OrderAndPlaceNewFurniture), 12.5f);
    // The 12.5 is booked on the order and not taken from the player's dollars, the same rule as
    // for paint and floors.
    EXPECT_FLOAT_EQ(saver->GetDollars(), dollars);
    const auto boxes = manager->currentDesigningHouse->cardboxSpawnPoint->GetComponentsInChildren<CardboxGeneral>();
    ASSERT_EQ(boxes.size(), 1u);
    // Neither the box nor the piece is persistent, since both belong to the visit and not to the
    // store.
    EXPECT_FALSE(boxes[0]->Persistent());

    Furniture* piece = NewPiece(armchair);
    EXPECT_EQ(piece->allowedSpaces, std::vector<SpecialSpaceTypes>{SpecialSpaceTypes::Room});
    EXPECT_FALSE(piece->Persistent());
    // The listeners are added before the first placing, so the list checked at the end holds the
    // whole sequence: placing gives "place" and "order", picking up gives "place" alone, placing
    // again gives both, and the repeated placing gives nothing.
    std::vector<std::string> events;
    manager->FurnitureToPlaceStatusChanged.Add([&] { events.push_back("place"); });
    manager->OrderStatusChanged.Add([&] { events.push_back("order"); });
    piece->SetOnPlace();
    EXPECT_EQ(manager->placedFurniture.size(), 1u);
    piece->StartMoving(false);
    EXPECT_TRUE(manager->placedFurniture.empty()) << "picked up again, the piece leaves the list at once";
    EXPECT_TRUE(piece->hasRequiredDesignerJobRoom);
    // The piece is tied to room 0, the target room of this order, so moving it keeps it bound to
    // the room where it counts.
    EXPECT_EQ(piece->requiredDesignerJobRoom.RoomId, 0);
    piece->SetOnPlace();
    piece->SetOnPlace();
    EXPECT_EQ(manager->placedFurniture.size(), 1u) << "placed again, it counts once";
    EXPECT_EQ(events, (std::vector<std::string>{"place", "order", "place", "place", "order"}));
}

TEST_F(DesignerJobVisitTest, HoldingTheHandOnAnOldPieceRemovesItWithNoCost) {
    Enter();
    std::vector<std::string> events;
    manager->FurnitureToRemoveStatusChanged.Add([&] { events.push_back("remove"); });
    manager->OrderStatusChanged.Add([&] { events.push_back("order"); });
    engine::LogCapture log;
    DesignerJobFurniture* couch = Piece(0);
    // The long click is played in its two steps, start and then completion, in place of holding a
    // button for some time.
    couch->OnStartLongClickCheck();
    couch->LongClickCompleted();
    EXPECT_FALSE(couch->gameObject()->activeSelf());
    // The piece is switched off and marked, not destroyed, so it can still be counted: the status
    // reads 1 of 2 and its line stays in the list as done.
    EXPECT_TRUE(couch->Removed);
    EXPECT_EQ(log.Count("OnDesignFurnitureRemoved OldCouch"), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "order"}));
    EXPECT_EQ(manager->GetRemoveFurnitureTaskStatus().done, 1);
    EXPECT_EQ(manager->GetRemoveFurnitureTaskStatus().total, 2);
    EXPECT_TRUE(manager->GetRemoveFurnitureTasks(DesignerJobRoomType::LivingRoom).at(0).Done);
    EXPECT_FLOAT_EQ(order->GetTotalCost(), 0.0f);
}

// Follows the premium through the visit: 15 minus 10 for the walls leaves 5, which is too little
// for the floors, and dropping the visit returns the 10 to make 15 again.
TEST_F(DesignerJobVisitTest, AutomaticWorkForPremiumBooksTheMissingWallsAndIsRefundedWhenTheVisitIsDropped) {
    // The step is set before the visit because the offer depends on it: at 30 it is shown, at 24
    // it is not.
    SetTutorialStep(30);
    SetPremium(15);
    Enter();
    // One of the four walls gets the colour directly, without a stroke and so without cost. The
    // automatic work then has three walls to do and books three prices.
    Room()->properWalls.at(0)->ColorData = order->SelectedWallColorData;
    // Clears the sounds of the entry, so the list checked later holds only the clips played from
    // here on.
    engine::AudioDevice::Current().ClearHistory();

    manager->SetPlayerTool(1);
    ASSERT_TRUE(Shown(offer));
    EXPECT_TRUE(offer->IsAboutWalls());
    EXPECT_EQ(offer->context.PremiumPrice, 10);
    EXPECT_EQ(offer->context.Text, "Paint all the walls at once");
    offer->context.OnPremiumClick();
    EXPECT_EQ(saver->GetPremium(), 5);
    EXPECT_EQ(manager->GetWallsStatus().done, 4);
    EXPECT_FLOAT_EQ(order->GetCost(DesignerTaskTypes::PaintWalls), 3 * order->SelectedWallColorData->GetPrice())
        << "only the walls not yet in the colour are booked";
    EXPECT_TRUE(Gone(offer));

    manager->SetPlayerTool(2);
    ASSERT_TRUE(Shown(offer));
    EXPECT_FALSE(offer->IsAboutWalls());
    offer->context.OnPremiumClick();
    EXPECT_EQ(saver->GetPremium(), 5) << "not enough premium changes nothing";
    EXPECT_EQ(manager->GetFloorsStatus().done, 0);
    EXPECT_EQ(UiClips(), (std::vector<std::string>{UiClip(UIClipType::NOTIFICATION), UiClip(UIClipType::WRONG)}));

    // Taking the roller would normally bring the walls offer. With all four walls done there is
    // nothing to offer, and the floors offer must not stay in its place.
    manager->SetPlayerTool(1);
    EXPECT_TRUE(Gone(offer)) << "the floors offer goes when the roller is taken with the walls done";

    manager->AbortDesignerJob("test");
    Frames(2);
    EXPECT_EQ(saver->GetPremium(), 15) << "the premium for work never paid comes back";
}

// The refund covers only work whose visit ended without a result. Once a result exists, dropping
// the visit leaves the 10 premium spent.
TEST_F(DesignerJobVisitTest, PremiumIsKeptOnceTheLeavingMadeItsResult) {
    SetTutorialStep(30);
    SetPremium(10);
    Enter();
    manager->SetPlayerTool(2);
    offer->context.OnPremiumClick();
    EXPECT_EQ(saver->GetPremium(), 0);
    // Sets the result by hand, which puts the manager in the state after leaving without playing
    // the whole exit.
    manager->lastDesigningOrderResult = manager->GetCurrentDesigningOrderResult();
    manager->AbortDesignerJob("after the result");
    EXPECT_EQ(saver->GetPremium(), 0);
}

// A reward counts only if the running visit asked for that kind of work. The request has to end
// with the visit, or a late video would do work on the next order.
TEST_F(DesignerJobVisitTest, ARewardedVideoDoesTheWorkOnlyForTheVisitThatAskedForIt) {
    SetTutorialStep(30);
    Enter();
    engine::LogCapture log;
    manager->SetPlayerTool(2);
    offer->context.OnAdClick();
    // The reward of the wrong kind must also leave the floors request standing, as the matching
    // reward two lines below still does the work.
    gm->OnRewardedSuccess(services::RewardedType::AUTOMATICALLY_PAINT_WALLS, 0);
    EXPECT_EQ(manager->GetWallsStatus().done, 0) << "a video of the other kind does nothing";
    gm->OnRewardedSuccess(services::RewardedType::AUTOMATICALLY_CHANGE_FLOORS, 0);
    EXPECT_EQ(manager->GetFloorsStatus().done, 1);
    EXPECT_FLOAT_EQ(order->GetCost(DesignerTaskTypes::ChangeFloors), order->SelectedFloorTextureData->GetPrice());
    EXPECT_TRUE(Gone(offer));

    // Asked, then the visit is dropped before the video ends: the late reward finds nothing.
    manager->SetPlayerTool(1);
    offer->context.OnAdClick();
    manager->AbortDesignerJob("late video");
    Frames(2);
    // Counted before the late reward, because the capture covers the whole test and the paint
    // reward raised earlier may have logged the same line. Only the growth by one is checked.
    const size_t warned = log.Count("DesignerJobManager: a rewarded video to paint the walls ended with no visit waiting for it; nothing is done");
    gm->OnRewardedSuccess(services::RewardedType::AUTOMATICALLY_PAINT_WALLS, 0);
    EXPECT_EQ(log.Count("DesignerJobManager: a rewarded video to paint the walls ended with no visit waiting for it; nothing is done"), warned + 1);

    // Asked in one visit, ended in the next.
    auto next = MakeOrder(0);
    Enter(next);
    // The next visit never asked for a video, so the reward finds no request. No wall is painted
    // and nothing is booked on the new order.
    gm->OnRewardedSuccess(services::RewardedType::AUTOMATICALLY_PAINT_WALLS, 0);
    EXPECT_EQ(manager->GetWallsStatus().done, 0);
    EXPECT_FLOAT_EQ(next->GetTotalCost(), 0.0f);
}

struct OfferCase {
    const char* name;
    // Two values are used: 30, where the offer may appear, and 24, where it stays hidden whichever
    // tool is taken.
    int tutorialStep;
    // Tools taken in turn, the task done before the last one, and whether an offer stands at the end.
    std::vector<int> tools;
    bool wallsDone;
    bool floorsDone;
    bool shownAtEnd;
};

TEST_F(DesignerJobVisitTest, TheOfferFollowsTheToolAndHidesWhenItsWorkIsDone) {
    // In the first row the trowel brings the floors offer, the walls are then painted, and the
    // roller finds no work left. The offer must hide instead of staying on floors; the third row
    // is the same without the painting and ends with the walls offer shown.
    const OfferCase cases[] = {
        {"trowel then roller with walls done", 30, {2, 1}, true, false, false},
        {"roller then trowel with floors done", 30, {1, 2}, false, true, false},
        {"roller with walls open", 30, {2, 1}, false, false, true},
        {"hand hides it", 30, {1, 0}, false, false, false},
        {"lesson not far enough", 24, {1, 2}, false, false, false},
    };
    Enter();
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTutorialStep(c.tutorialStep);
        for (const auto& wall : Room()->properWalls) {
            // The cases share one visit, so walls and floor go back to their initial look.
            // Otherwise the work done in one case would hide the offer in the next.
            wall->ColorData = order->InitialWallColorData;
        }
        Room()->floors.at(0)->TextureData = order->InitialFloorTextureData;
        manager->SetPlayerTool(c.tools[0]);
        // After the first tool the rule is simple, as no work is done yet: the offer stands for
        // the roller and the trowel when the lesson is far enough.
        EXPECT_EQ(Shown(offer), c.tutorialStep > 24 && c.tools[0] != 0);
        if (c.wallsDone) {
            manager->AutomaticallyPaintAllWallsInTargetRoom();
        }
        if (c.floorsDone) {
            manager->AutomaticallyChangeAllFloorsInTargetRoom();
        }
        manager->SetPlayerTool(c.tools[1]);
        EXPECT_EQ(Shown(offer), c.shownAtEnd);
        // Back to the hand, with some frames for the offer to close, so the next case does not
        // begin with this one's offer still on screen.
        manager->SetPlayerTool(0);
        Frames(6);
    }
}

// The dialog's text depends on the tasks, and refusing must leave the visit running, so both
// answers are tried on the same visit.
TEST_F(DesignerJobVisitTest, TheExitDoorAsksWithTheTasksStateAndStayHereKeepsTheVisit) {
    Enter();
    auto doors = manager->currentDesigningHouse->GetComponentsInChildren<ExitDesignerJobDoor>();
    ASSERT_EQ(doors.size(), 1u) << "the house template has its exit door";
    EXPECT_EQ(doors[0]->DefaultAction(), ActionType::TAP_TO_EXIT);
    EXPECT_NE(doors[0]->GetComponent<engine::Collider>(), nullptr);

    doors[0]->OnInteractionAction(interaction);
    ASSERT_TRUE(Shown(dialog));
    EXPECT_EQ(dialog->messageLabel->text, "Some tasks are not done yet. Leave the house anyway?");
    EXPECT_EQ(dialog->rejectButton->GetComponentInChildren<engine::ui::Text>()->text, "Stay here");
    dialog->rejectButton->Press();
    Frames(6);
    EXPECT_TRUE(Gone(dialog));
    EXPECT_TRUE(manager->whileDesigningHouse);

    // Called directly, without doing the tasks, to get the other text. It also sets
    // AllTasksCompletedInfoShown, which the entry leaves false.
    manager->ShowAllTasksCompletedInfoPopup();
    EXPECT_TRUE(manager->AllTasksCompletedInfoShown);
    EXPECT_EQ(dialog->messageLabel->text, "Every task is done. Leave the house and show the client?");
    int leaving = 0;
    manager->ExitDesignerOrder.Add([&] { ++leaving; });
    dialog->acceptButton->Press();
    // Runs the accept callback a second time after the button, as a quick double press could. A
    // second leaving would raise ExitDesignerOrder again and make the count 2.
    dialog->context.OnAccept();
    Frames(1);
    EXPECT_EQ(leaving, 1) << "accepting starts the leaving once";
}

struct TeardownCase {
    const char* name;
    // Runs before the entry and breaks one thing: the order's data, or a listener the entry will
    // call.
    std::function<void(DesignerJobVisitTest&, DesigningOrder&)> spoil;
    // The start of the expected error line, not the whole of it, since a message may go on with a
    // detail such as an id.
    std::string error;
};

TEST_F(DesignerJobVisitTest, EveryFailedEntryGivesTheStoreBack) {
    // Both are static because the orders keep plain pointers to them, and because the lambdas can
    // then use them without a capture.
    static DesignerHouseData missing;
    static RoomSetting noRoom;
    const TeardownCase cases[] = {
        {"no house record", [](DesignerJobVisitTest&, DesigningOrder& o) { o.HouseData = &missing; }, "Not found House Data with id "},
        {"no target room",
         [](DesignerJobVisitTest&, DesigningOrder& o) {
             // Works on a copy, so the room setting the order pointed to, which other orders may
             // use, keeps its real id. Only the copy gets room 9, which the house does not have.
             noRoom = *o.RoomSetting;
             noRoom.RoomId = 9;
             o.RoomSetting = &noRoom;
         },
         "DesignerJobManager: the designer job is dropped: the house visit could not begin"},
        {"an error after the lock",
         [](DesignerJobVisitTest& t, DesigningOrder&) { t.manager->DesigningOrderStarted.Add([] { throw std::runtime_error("boom"); }); },
         "DesignerJobManager: the designer job is dropped: boom"},
    };
    missing.id = 77;
    baseSubscriptions = VisitSubscriptions();
    for (const TeardownCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto spoilt = MakeOrder(0);
        c.spoil(*this, *spoilt);
        // The clock is paused before the entry, so the check that it runs again can only pass if
        // the failed entry resumes it.
        clock->SetPause(true);
        engine::LogCapture log;
        manager->StartCoroutine(manager->MovePlayerToDesigningOrderSequence(spoilt));
        // Longer than the half-second wait before the house, so a failure after that point has
        // happened too and its cleanup has had time to finish.
        Seconds(1.5);
        bool found = false;
        for (const engine::LogLine& line : log.Lines()) {
            // rfind from position 0 matches only at the start of the line. The level is checked as
            // well, so a mere warning with the same text does not count.
            found = found || (line.level == engine::LogLevel::Error && line.text.rfind(c.error, 0) == 0);
        }
        EXPECT_TRUE(found) << c.error;
        ExpectStoreGivenBack();
        // Removes the throwing listener, which would otherwise still be there for any case added
        // after this one.
        manager->DesigningOrderStarted.Clear();
    }
}

TEST_F(DesignerJobVisitTest, DroppingARunningVisitTakesItsPiecesAndGivesBackTheStore) {
    baseSubscriptions = VisitSubscriptions();
    Enter();
    // Takes a tool other than the hand, so finding the hand again after the drop shows that it was
    // given back.
    manager->SetPlayerTool(3);
    Furniture* piece = NewPiece(armchair);
    piece->SetOnPlace();
    // The handle can be tested after the piece is destroyed, while the raw pointer would then
    // dangle. It is made while the piece still exists.
    const engine::Handle<Furniture> handle(piece);
    manager->AbortDesignerJob("the player quit");
    Frames(2);
    EXPECT_FALSE(handle) << "the bought piece leaves with the house";
    EXPECT_TRUE(manager->placedFurniture.empty());
    ExpectStoreGivenBack();
    // Nothing else guards the door here, so the manager itself has to ignore the call when no
    // visit is running.
    manager->OnExitDoorInteraction();
    EXPECT_FALSE(Shown(dialog)) << "no exit question with no visit";
}

TEST_F(DesignerJobVisitTest, AManagerDestroyedDuringAVisitLeavesNoHandlerBehind) {
    baseSubscriptions = VisitSubscriptions();
    Enter();
    const int during = VisitSubscriptions();
    engine::Destroy(manager->gameObject());
    Frames(1);
    // Checks a difference of 15 instead of the starting count, because the HUD may still be shown
    // and keep its own handlers once the manager is gone.
    EXPECT_EQ(during - VisitSubscriptions(), 15);
    // Raises two of the events with the manager gone. A handler left behind would run on a
    // destroyed object, which the count alone would not show.
    DesignerJobRoomWall::PlayerChangedColor.Raise(nullptr);
    DesigningOrder::CostChanged.Raise();
}

} // namespace
} // namespace shopfloor::testing
