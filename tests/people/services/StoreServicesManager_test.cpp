/*
 * Drives the services manager through runs, refusals, morning restarts, expiry, saving and
 * start-up from a save. Results are read in three places that can differ: the starts and stops
 * counted by the services themselves, the IDs gathered from the manager's two events, and the slot
 * file on disk. Start() has to come before the manager is used, because it builds the world and
 * sets the pointer to it. Restart() replaces that world, empties the event lists and zeroes the
 * counts, so what is expected after it concerns the new run only.
 */
#include "tests/people/services/ServicesFixture.h"

#include <string>
#include <vector>

#include "core/save/SaveRecords.h"
#include "engine/core/Log.h"
#include "engine/save/RecordFields.h"
#include "store/InteractionSystem.h"
#include "store/PlayerObject.h"
#include "store/boxes/CardboxGeneral.h"

namespace shopfloor::testing {
namespace {

// The records of the last slot file under "StoreServices"; the count first, -1 when absent.
struct SavedServices {
    // Tells a save that never held the number from one that holds zero records, as after the last
    // hire has ended.
    int count = -1;
    std::vector<ActiveStoreServiceDatabox> records;
};
// Reads the number and the list separately, so a test can catch the two disagreeing. Without a
// slot file the result keeps its count of -1 and an empty list. List values that are not records
// are skipped, so the list can come out shorter than the count.
SavedServices ReadSavedServices() {
    SavedServices saved;
    const auto db = LastSlot();
    if (!db) {
        return saved;
    }
    if (const int32_t* n = db->Get<int32_t>("StoreServices", "StoreServices", "ActiveStoreServicesNumber")) {
        saved.count = *n;
    }
    if (const auto* values = db->Values("StoreServices", "ActiveStoreServicesList")) {
        for (const auto& v : *values) {
            if (const auto* record = std::get_if<engine::SaveRecord>(&v.value)) {
                saved.records.push_back(engine::FromRecordOrDefault<ActiveStoreServiceDatabox>(*record));
            }
        }
    }
    return saved;
}

// The instant service passes through both events within the one call, and by the time the call
// returns it is no longer active. The refusals that follow must leave the counts, the events and
// the active list as they were.
TEST_F(ServicesTest, AnInstantRunStartsAndStopsAtOnceWithoutARecordAndARefusedRunChangesNothing) {
    Start();
    ASSERT_TRUE(manager->RunService(chore, EmptyServiceContext{}));
    EXPECT_EQ(chore->starts, 1);
    EXPECT_EQ(chore->stops, 1);
    EXPECT_EQ(started, std::vector<std::string>{"chore"});
    EXPECT_EQ(stopped, std::vector<std::string>{"chore"});
    EXPECT_FALSE(manager->IsServiceActive(chore));

    // A kind that cannot run now, and a time-based run without the days of a hire.
    chore->canRun = false;
    EXPECT_FALSE(manager->CanRunService(chore));
    EXPECT_FALSE(manager->RunService(chore, EmptyServiceContext{}));
    // The capture begins after the chore's refusals, so only the calls made with the hire can add
    // to the count.
    engine::LogCapture log;
    EXPECT_FALSE(manager->AcceptsContext(hire, EmptyServiceContext{}));
    // Zero days is refused just like a missing worker context; a hire needs at least one day.
    EXPECT_FALSE(manager->AcceptsContext(hire, RunWorkerServiceContext{0}));
    EXPECT_TRUE(manager->AcceptsContext(hire, RunWorkerServiceContext{2}));
    EXPECT_FALSE(manager->RunService(hire, EmptyServiceContext{}));
    EXPECT_EQ(log.Count("refused the run"), 1);
    EXPECT_EQ(hire->starts, 0);
    EXPECT_TRUE(manager->_activeStoreServices.empty());
    // The one entry is still the chore's from the first run, so the refused runs raised no start
    // event.
    EXPECT_EQ(started.size(), 1u);

    // An active service does not run again.
    ASSERT_TRUE(manager->RunService(hire, RunWorkerServiceContext{2}));
    EXPECT_FALSE(manager->CanRunService(hire));
    EXPECT_FALSE(manager->RunService(hire, RunWorkerServiceContext{2}));
    EXPECT_EQ(hire->starts, 1);
    EXPECT_EQ(manager->_activeStoreServices.size(), 1u);
}

TEST_F(ServicesTest, AHireRunsItsDaysIsRestartedEachMorningAndStopsWhenItsTimeIsUp) {
    Start();
    // Moves the purchase away from the start of the day. The hire's end then falls well after the
    // next morning, which lets the test see the morning restart and the expiry as separate events.
    GameSeconds(600.0f);
    const GameTimeSpan bought = clock->Now();
    ASSERT_TRUE(manager->RunService(hire, RunWorkerServiceContext{1}));
    ASSERT_TRUE(manager->RunService(secondHire, RunWorkerServiceContext{1}));
    ASSERT_EQ(manager->_activeStoreServices.size(), 2u);
    EXPECT_EQ(manager->_activeStoreServices[0].Start, bought);
    // The end is the purchase day plus the days bought, at the same time of day. Bought on day 3
    // at time 900 for one day, a hire would end on day 4 at 900.
    EXPECT_EQ(manager->_activeStoreServices[0].End, GameTimeSpan(bought.Day + 1, bought.DayTime));
    const GameTimeSpan left = manager->GetServiceTimeLeft(hire);
    EXPECT_EQ(left.Day, 1);
    EXPECT_NEAR(left.DayTime, 0.0f, 0.01f);
    // The buyer's one save writes the records.
    saver->SaveData();
    EXPECT_EQ(ReadSavedServices().count, 2);

    // The rest of the day passes; the next morning both hires come back.
    GameSeconds(1200.0f);
    EXPECT_EQ(hire->stops, 0);
    // The hires are started again with no stop in between, so a service has to cope with a second
    // start while it is already active.
    clock->HandleNextDay();
    EXPECT_EQ(hire->starts, 2);
    EXPECT_EQ(secondHire->starts, 2);
    EXPECT_EQ(started, (std::vector<std::string>{"hire", "second_hire", "second_hire", "hire"}))
        << "the morning walk goes from the last record to the first";
    EXPECT_EQ(manager->_activeStoreServices.size(), 2u) << "the morning restart removes nothing";

    // Both end in the same frame at the time of day they were bought, the last record first.
    world->StepUntil([&] { return !stopped.empty(); }, 100000, kFrame);
    // The stepping halts once the first stop is seen, so finding both IDs in the list below shows
    // that a single step ended both hires. This line guards the other side: the stop did not come
    // before the end time.
    ASSERT_FALSE(clock->Now() < GameTimeSpan(bought.Day + 1, bought.DayTime));
    EXPECT_EQ(stopped, (std::vector<std::string>{"second_hire", "hire"}));
    EXPECT_EQ(hire->stops, 1);
    EXPECT_EQ(secondHire->stops, 1);
    EXPECT_TRUE(manager->_activeStoreServices.empty());
    saver->SaveData();
    EXPECT_EQ(ReadSavedServices().count, 0);

    engine::LogCapture log;
    EXPECT_EQ(manager->GetServiceTimeLeft(hire), GameTimeSpan::Zero());
    EXPECT_EQ(log.Count("Service is not active! Service ID: hire"), 1);
}

// Start-up walks the saved records and treats each by its case: expired, still running, permanent
// or unknown. The records are laid out as hire, second hire, faster moving and the unknown one, in
// the order they were added.
TEST_F(ServicesTest, AtStartUpExpiredHiresGoWithoutStoppingRunningOnesAndPermanentOnesRestartAndStrangersAreDropped) {
    Start();
    GameSeconds(600.0f);
    ASSERT_TRUE(manager->RunService(hire, RunWorkerServiceContext{1}));
    ASSERT_TRUE(manager->RunService(secondHire, RunWorkerServiceContext{5}));
    ASSERT_TRUE(manager->RunService(faster, EmptyServiceContext{}));
    EXPECT_EQ(player->movementMultiplier, player->fasterMovementMultiplier);
    ASSERT_EQ(manager->_activeStoreServices.size(), 3u);
    // A record of a service the game no longer has, and a Permanent record past its End.
    auto records = manager->_activeStoreServices;
    records.emplace_back("gone_service", GameTimeSpan(0, 0.0f), GameTimeSpan(99, 0.0f));
    // Index 2 is the permanent service, the third one run. Its end is put in the past to show that
    // expiry does not apply to it.
    records[2].End = GameTimeSpan(0, 0.0f);
    // The list was copied, so these edits reach the save and not the manager that is still
    // running.
    saver->SaveActiveStoreServices(records, false);
    // The game was closed for two days.
    saver->SetDayNumber(saver->GetDayNumber() + 2);
    // Two days on, the one-day hire is past its end while the five-day one still has time left.
    // This has to be written before the restart, which builds the new world from the files.
    saver->SaveData();

    engine::LogCapture log;
    // The capture is already open because the unknown record is reported while the manager starts
    // up.
    Restart();
    EXPECT_EQ(log.Count("Couldn't find service with id: gone_service. Removing entry from active store services"), 1);
    EXPECT_EQ(hire->starts, 0);
    EXPECT_EQ(hire->stops, 0) << "nothing was running to stop";
    // The stop event is raised for the expired hire although StopService was not called on it.
    // Listeners hear of the end, but the service has nothing to undo in this run.
    EXPECT_EQ(stopped, std::vector<std::string>{"hire"});
    EXPECT_EQ(started, (std::vector<std::string>{"faster_moving", "second_hire"})) << "from the last record to the first";
    EXPECT_EQ(secondHire->starts, 1);
    EXPECT_EQ(player->movementMultiplier, player->fasterMovementMultiplier) << "the permanent service runs whatever its End";
    EXPECT_TRUE(manager->IsFastMovingServiceActive());
    EXPECT_FALSE(manager->IsServiceActive(hire));
    ASSERT_EQ(manager->_activeStoreServices.size(), 2u);
    EXPECT_EQ(manager->_activeStoreServices[0].ServiceID, "second_hire");
    EXPECT_EQ(manager->_activeStoreServices[1].ServiceID, "faster_moving");

    // The pruned list waited for the world to be built, then went to the save.
    Frames(2);
    // The frames above give the manager time to hand over its pruned list; saving sooner could
    // write the old records.
    saver->SaveData();
    const SavedServices saved = ReadSavedServices();
    ASSERT_EQ(saved.count, 2);
    ASSERT_EQ(saved.records.size(), 2u);
    EXPECT_EQ(saved.records[0].ServiceID, "second_hire");
    EXPECT_EQ(saved.records[1].ServiceID, "faster_moving");
}

// The types are changed before Start() because the manager sorts out unfit services while it
// starts. A service left out cannot be found by its ID, while the well-authored one beside it
// stays.
TEST_F(ServicesTest, ServicesAuthoredWithATypeTheirKindCannotRunAreLeftOutAtStartUp) {
    faster->ServiceType = StoreServiceType::Instant;
    removeBoxes->ServiceType = StoreServiceType::TimeBasedService;
    engine::LogCapture log;
    Start();
    EXPECT_EQ(manager->GetByID("faster_moving"), nullptr);
    EXPECT_EQ(manager->GetByID("remove_boxes"), nullptr);
    EXPECT_EQ(manager->GetByID("move_boxes"), moveBoxes);
    EXPECT_EQ(log.Count("cannot run as Instant; left out of the services"), 1);
    EXPECT_EQ(log.Count("cannot run as TimeBasedService; left out of the services"), 1);
    EXPECT_FALSE(manager->RunService(faster, EmptyServiceContext{}));
    // The normal walking speed shows that the refused service had no effect on the player.
    EXPECT_EQ(player->movementMultiplier, player->defaultMovementMultiplier);
}

// Four boxes cover the cases: a filled product box, an empty one, one held in the hands and one
// with furniture. Each service may take only its own kind, and the held box belongs to neither.
TEST_F(ServicesTest, TheCardboxServicesTakeTheBoxesLyingInTheStoreAndTrashedBoxesAreNotSaved) {
    Start();
    CardboxGeneral* full = ProductBox(4, {5.5f, 0.3f, 5.5f});
    CardboxGeneral* empty = ProductBox(0, {6.5f, 0.3f, 5.5f});
    CardboxGeneral* carried = ProductBox(3, {5.5f, 0.3f, 6.5f});
    CardboxGeneral* furniture = FurnitureBox({6.5f, 0.3f, 6.5f});
    ASSERT_TRUE(full && empty && carried && furniture);
    Frames(2);
    carried->Grab(true);
    ASSERT_TRUE(carried->IsGrabbed());
    // The grabbed box still counts among the store's boxes, so the services have to leave it out
    // themselves.
    ASSERT_EQ(env->GetAllCardboxes().size(), 4u);

    EXPECT_EQ(MoveCardboxesToWarehouse::QualifyingBoxes(), (std::vector<CardboxGeneral*>{full, furniture}));
    EXPECT_EQ(RemoveEmptyCardboxesService::QualifyingBoxes(), std::vector<CardboxGeneral*>{empty});

    ASSERT_TRUE(manager->RunService(moveBoxes, EmptyServiceContext{}));
    EXPECT_TRUE(full->IsBeingTrashed());
    EXPECT_TRUE(furniture->IsBeingTrashed());
    EXPECT_FALSE(carried->IsBeingTrashed()) << "the box in the hands stays";
    EXPECT_FALSE(empty->IsBeingTrashed()) << "an empty product box is the other service's";
    // Gives -1 when there is no line for the ID, which keeps a missing line apart from one with a
    // count of zero.
    const auto lineOf = [](const std::vector<WarehouseProductDatabox>& lines, int id) {
        for (const auto& l : lines) {
            if (l.ProductId == id) {
                return l.ProductCount;
            }
        }
        return -1;
    };
    // The contents move to the warehouse: four units from the product box and one piece of
    // furniture.
    EXPECT_EQ(lineOf(saver->GetWarehouseProducts(), 31), 4);
    EXPECT_EQ(lineOf(saver->GetWarehouseFurniture(), 41), 1);
    // Nothing left for it while the trashed boxes shrink.
    EXPECT_FALSE(manager->CanRunService(moveBoxes));

    // The service's save (written by the buyer's one save) holds the two boxes that stayed.
    saver->SaveData();
    // Two of the four boxes are being trashed, which leaves the empty and the carried one in the
    // save.
    const auto saved = saver->LoadCardboxes();
    EXPECT_EQ(saved.size(), 2u);

    ASSERT_TRUE(manager->RunService(removeBoxes, EmptyServiceContext{}));
    EXPECT_TRUE(empty->IsBeingTrashed());
    EXPECT_FALSE(carried->IsBeingTrashed());
    EXPECT_FALSE(manager->CanRunService(removeBoxes));
    Seconds(0.5);
    saver->SaveData();
    EXPECT_EQ(saver->LoadCardboxes().size(), 1u);

    // After a reload only the carried box comes back (dropped where it was saved).
    Restart();
    const auto boxes = env->GetAllCardboxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Three products identify the box as the carried one, since the others held four, none and a
    // piece of furniture.
    EXPECT_EQ(boxes[0]->GetProductsNumber(), 3);
    // Still four after the reload, so the moved box was neither lost nor credited a second time.
    EXPECT_EQ(lineOf(saver->GetWarehouseProducts(), 31), 4);
}

TEST_F(ServicesTest, ThePermanentRecordIsSavedAtOnceAndTheRecordsComeBackThroughAReload) {
    Start();
    GameSeconds(300.0f);
    ASSERT_TRUE(manager->RunService(faster, EmptyServiceContext{}));
    // Forced: the slot file holds it without any other save.
    SavedServices saved = ReadSavedServices();
    ASSERT_EQ(saved.count, 1);
    ASSERT_EQ(saved.records.size(), 1u);
    EXPECT_EQ(saved.records[0].ServiceID, "faster_moving");
    // Even a permanent service gets an end, seven days after its start, though start-up does not
    // go by it.
    EXPECT_EQ(saved.records[0].End, GameTimeSpan(saved.records[0].Start.Day + 7, saved.records[0].Start.DayTime));

    ASSERT_TRUE(manager->RunService(hire, RunWorkerServiceContext{3}));
    // Has to be a copy, because the restart destroys this manager along with its list.
    const auto before = manager->_activeStoreServices;
    saver->SaveData();
    Restart();
    ASSERT_EQ(manager->_activeStoreServices.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(manager->_activeStoreServices[i].ServiceID, before[i].ServiceID);
        EXPECT_EQ(manager->_activeStoreServices[i].Start, before[i].Start);
        EXPECT_EQ(manager->_activeStoreServices[i].End, before[i].End);
    }
    // The restart zeroed the count, so this one start comes from the manager bringing the saved
    // hire back.
    EXPECT_EQ(hire->starts, 1);
    EXPECT_EQ(player->movementMultiplier, player->fasterMovementMultiplier);

    // A lay-off ends the hire at once.
    manager->ForceTerminateActiveService(hire);
    EXPECT_EQ(hire->stops, 1);
    EXPECT_EQ(stopped, std::vector<std::string>{"hire"});
    EXPECT_FALSE(manager->IsServiceActive(hire));
    manager->ForceTerminateActiveService(hire);
    EXPECT_EQ(hire->stops, 1) << "an inactive service is left alone";
}

// The same service is tried with a price type outside the known ones and then with money, so the
// type alone makes the difference. The unknown type must neither count as affordable nor take
// anything from the balance.
TEST_F(ServicesTest, AnUnknownPriceTypeRefusesThePurchaseWithALogLine) {
    Start();
    const float dollars = saver->GetDollars();
    chore->Price = 1;
    chore->PriceType = static_cast<PriceType>(7);
    engine::LogCapture log;
    EXPECT_FALSE(chore->HasKnownPriceType());
    EXPECT_FALSE(chore->CanAfford());
    chore->ConsumePriceCurrency(false);
    EXPECT_EQ(saver->GetDollars(), dollars);
    // Counted before the price mark is asked for, so the two lines come from the three calls
    // above.
    EXPECT_EQ(log.Count("unknown price type 7"), 2);
    EXPECT_EQ(chore->GetPriceMark(), "");

    chore->PriceType = PriceType::Money;
    EXPECT_TRUE(chore->HasKnownPriceType());
    EXPECT_EQ(chore->GetPriceMark(), "<sprite=0>");
    chore->ConsumePriceCurrency(false);
    // With a price of 1 and a known type, the same call now takes exactly one dollar.
    EXPECT_EQ(saver->GetDollars(), dollars - 1.0f);
}

} // namespace
} // namespace shopfloor::testing
