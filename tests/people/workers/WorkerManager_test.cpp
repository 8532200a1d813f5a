#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/ui/hud/ActionsScreen.h"
#include "engine/navigation/NavMesh.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "engine/navigation/NavMeshPath.h"
#include "tests/people/workers/WorkersFixture.h"

namespace shopfloor::testing {
namespace {

using WorkerManagerTest = WorkersTest;

TEST_F(WorkerManagerTest, TheFirstCheckBringsOneCandidatePerServiceOfTheReachedLevelToItsWaitingSpot) {
    // At the cashier's level only the cashier may come. The first check runs 1 s into the day.
    ASSERT_TRUE(StepUntil([&] { return !Live(cashier).empty(); }, 1.5f));
    EXPECT_GE(engine::Time::realtimeSinceStartup, 1.0);
    WorkerNPC* candidate = Live(cashier).front();
    EXPECT_EQ(candidate->State, WorkerState::LookingForJob);
    EXPECT_FALSE(candidate->CanInteract) << "interactable only once it stands at its spot";
    ASSERT_NE(candidate->_availableToHireObject.Get(), nullptr);
    EXPECT_TRUE(candidate->_availableToHireObject->activeSelf());
    EXPECT_EQ(candidate->service(), "cashier_worker");

    engine::Transform* spot = spawner->GetWaitForHirePoint(cashier);
    ASSERT_NE(spot, nullptr);
    ASSERT_TRUE(StepUntil([&] { return candidate->CanInteract; }, 30.0f)) << "the mesh reaches the cashier's spot";
    EXPECT_LT(Flat(candidate->transform()->position(), spot->position()), 0.3f);

    // Later checks (every 5 to 10 s) find the candidate there and make no second one.
    Seconds(25.0f);
    EXPECT_EQ(Live(cashier).size(), 1u);
    EXPECT_EQ(Registered(cashier), 1);
    EXPECT_TRUE(Live(cleaner).empty());
    EXPECT_TRUE(Live(maker).empty());

    // The level the cleaner and the maker need: one candidate each at the next check, each
    // walking to its own spot.
    ReachStoreLevel(maker->RequiredStoreLevel);
    CheckNow();
    ASSERT_EQ(Live(cleaner).size(), 1u);
    ASSERT_EQ(Live(maker).size(), 1u);
    EXPECT_EQ(Live(cashier).size(), 1u);
    WorkerNPC* cleanerCandidate = Live(cleaner).front();
    WorkerNPC* makerCandidate = Live(maker).front();
    ASSERT_TRUE(StepUntil([&] { return cleanerCandidate->CanInteract && makerCandidate->CanInteract; }, 40.0f));
    EXPECT_LT(Flat(cleanerCandidate->transform()->position(), spawner->GetWaitForHirePoint(cleaner)->position()), 0.3f);
    EXPECT_LT(Flat(makerCandidate->transform()->position(), spawner->GetWaitForHirePoint(maker)->position()), 0.3f);
    EXPECT_EQ(AllWorkers().size(), 3u);
}

TEST_F(WorkerManagerTest, EveryWorkingSpotIsReachableFromEverySpawnPoint) {
    for (const auto& point : spawner->_spawnPoints) {
        ASSERT_NE(point.Get(), nullptr);
        glm::vec3 from(0.0f);
        ASSERT_TRUE(engine::NavMesh::SamplePosition(point->position(), 0.5f, from));
        for (WorkerService* service : {cashier, cleaner, maker}) {
            SCOPED_TRACE(service->ServiceID);
            for (engine::Transform* spot : {spawner->GetWaitForHirePoint(service), spawner->GetHiredPoint(service)}) {
                ASSERT_NE(spot, nullptr);
                engine::NavMeshPath path;
                ASSERT_TRUE(engine::NavMesh::CalculatePath(from, spot->position(), path));
                EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathComplete);
                ASSERT_FALSE(path.corners().empty());
                EXPECT_LT(Flat(path.corners().back(), spot->position()), 0.1f);
            }
        }
    }
}

TEST_F(WorkerManagerTest, AnActiveServiceWithoutItsCharacterGetsAWorkerThatStartsAtOnce) {
    ASSERT_TRUE(StepUntil([&] { return !Live(cashier).empty(); }, 1.5f));
    WorkerNPC* candidate = Live(cashier).front();
    const engine::Handle<WorkerNPC> first(candidate);
    engine::LogCapture log;
    ASSERT_TRUE(Hire(cashier, 2));
    EXPECT_EQ(candidate->State, WorkerState::Working) << "the hire starts the candidate that waits";
    EXPECT_EQ(log.Count("<color=magenta>WORKER WAS HIRED</color>"), 1);
    EXPECT_EQ(Registered(cashier), 1);

    // The worker is gone while its service runs: the next check makes a new one, working at once.
    candidate->DestroyInstant();
    world->Step(kStep);
    EXPECT_EQ(Registered(cashier), 0);
    EXPECT_TRUE(Live(cashier).empty());
    log.Clear();
    CheckNow();
    ASSERT_EQ(Live(cashier).size(), 1u);
    WorkerNPC* worker = Live(cashier).front();
    EXPECT_FALSE(first);
    EXPECT_EQ(worker->State, WorkerState::Working);
    EXPECT_TRUE(worker->CanInteract);
    EXPECT_FALSE(worker->_availableToHireObject->activeSelf());
    EXPECT_EQ(log.Count("Spawned worker!"), 1);
    EXPECT_EQ(log.Count("WORKER WAS HIRED"), 0) << "only a candidate's hire is announced";
    EXPECT_EQ(Registered(cashier), 1) << "registered once, by SpawnWorker";

    // More checks while it lives make nobody new.
    for (int i = 0; i < 3; ++i) {
        CheckNow();
    }
    EXPECT_EQ(Live(cashier).size(), 1u);
    EXPECT_EQ(Registered(cashier), 1);
}

TEST_F(WorkerManagerTest, NoCandidateComesWithinTwoRealSecondsOfALayOff) {
    ASSERT_TRUE(StepUntil([&] { return !Live(cashier).empty(); }, 1.5f));
    WorkerNPC* worker = Live(cashier).front();
    // Hired at its waiting spot, so that its walk home takes a few seconds.
    ASSERT_TRUE(StepUntil([&] { return worker->CanInteract; }, 30.0f));
    ASSERT_TRUE(Hire(cashier, 1));
    ASSERT_EQ(worker->State, WorkerState::Working);
    const engine::Handle<WorkerNPC> leaving(worker);

    workers->RegisterWorkerLayoff(worker);
    services->ForceTerminateActiveService(cashier);
    EXPECT_FALSE(services->IsServiceActive(cashier));
    // It walks home; while it lives, the service has its character and no candidate comes.
    ASSERT_TRUE(StepUntil([&] { return worker->State == WorkerState::GoingHome; }, 5.0f));
    EXPECT_FALSE(worker->CanInteract);
    CheckNow();
    EXPECT_EQ(AllWorkers().size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return !leaving; }, 40.0f)) << "it reaches its spawn point and is gone";
    EXPECT_EQ(Registered(cashier), 0);

    // The lay-off is 2 real seconds old only now: a check right after it makes nobody.
    workers->lastWorkerLayoffOrHisServiceExpiredTime[cashier] = static_cast<float>(engine::Time::realtimeSinceStartup);
    CheckNow();
    Seconds(1.5f);
    CheckNow();
    EXPECT_TRUE(Live(cashier).empty());
    Seconds(0.6f);
    CheckNow();
    ASSERT_EQ(Live(cashier).size(), 1u);
    EXPECT_EQ(Live(cashier).front()->State, WorkerState::LookingForJob);
}

TEST_F(WorkerManagerTest, WorkersGoHomeAtNightAreGoneAtDayEndAndTheHiredOneIsBackInTheMorning) {
    ReachStoreLevel(maker->RequiredStoreLevel);
    ASSERT_TRUE(StepUntil([&] { return Live().size() == 3u; }, 1.5f));
    const auto three = Live();
    ASSERT_TRUE(StepUntil([&] { return std::all_of(three.begin(), three.end(), [](WorkerNPC* w) { return w->CanInteract; }); },
                          40.0f));
    WorkerNPC* hired = Live(cashier).front();
    ASSERT_TRUE(Hire(cashier, 2));
    ASSERT_EQ(hired->State, WorkerState::Working);
    Seconds(3.0f);

    RunToNight();
    // Candidates leave at once; the cashier as soon as its job allows (no client is in the store).
    ASSERT_TRUE(StepUntil(
        [&] {
            const auto all = AllWorkers();
            return std::all_of(all.begin(), all.end(), [](WorkerNPC* w) { return w->State == WorkerState::GoingHome; });
        },
        5.0f));
    EXPECT_EQ(AllWorkers().size(), 3u);
    // No check runs at night: the service is active, but nobody new comes.
    workers->_spawnTimer = 0.0f;
    Seconds(2.0f);
    EXPECT_EQ(AllWorkers().size(), 3u);
    EXPECT_FALSE(workers->_spawnWorkers);

    // The day ends before they are home: everybody goes at once, without walking.
    const engine::Handle<WorkerNPC> oldCashier(hired);
    game->EndDay();
    ASSERT_TRUE(StepUntil([&] { return clock->CurrentDayState() == DayStateType::Day; }, 2.0f));
    world->Step(kStep);
    EXPECT_FALSE(oldCashier);
    // The morning restart of the running service brings the cashier back at once, working; the
    // check held back all night runs on the first day frame and brings the other candidates.
    ASSERT_EQ(Live(cashier).size(), 1u);
    WorkerNPC* back = Live(cashier).front();
    EXPECT_EQ(back->State, WorkerState::Working);
    EXPECT_EQ(Registered(cashier), 1);
    EXPECT_TRUE(workers->_spawnWorkers);
    EXPECT_EQ(Live(cleaner).size(), 1u);
    EXPECT_EQ(Live(maker).size(), 1u);
    EXPECT_EQ(AllWorkers().size(), 3u);
    Seconds(12.0f);
    EXPECT_EQ(AllWorkers().size(), 3u) << "one character per service";
}

TEST_F(WorkerManagerTest, AServiceTheSpawnerHasNoSpotsForIsSkippedWithOneLineAndTheOthersStillCome) {
    // A worker service of its own (the hotel's maid would be one) first in the list.
    CashierWorkerService stranger;
    stranger.ServiceID = "stranger_worker";
    stranger.workerPrefab = cashier->workerPrefab;
    stranger.brainProvider = cashier->brainProvider;
    services->WorkerServices.insert(services->WorkerServices.begin(), &stranger);
    engine::LogCapture log;
    CheckNow();
    CheckNow();
    EXPECT_EQ(log.Count("no spots for the worker service stranger_worker"), 1);
    EXPECT_EQ(Live(cashier).size(), 1u) << "the services after it are still checked";
    EXPECT_TRUE(Live(&stranger).empty());
    EXPECT_EQ(spawner->Spawn(stranger.workerPrefab, stranger.brainProvider, &stranger), nullptr);
    services->WorkerServices.erase(services->WorkerServices.begin());
}

TEST_F(WorkerManagerTest, ASaleAtTheFirstCounterRunByACashierLeavesThePlayersActionButtonsOff) {
    Store* store = Environment::Instance()->Store.Get();
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->GetCheckouts().empty());
    Checkout* counter = store->GetCheckouts()[0].Get();
    int shown = 0;
    ActionsScreen::OnEveryShow.Add([&] { ++shown; });
    const ActionList actions;
    game->OnCheckoutCompleted(10.0f, 10.0f, 1, &actions);
    EXPECT_EQ(shown, 1) << "the player served: its buttons come back";
    counter->SetIsOccupiedByWorker(true);
    game->OnCheckoutCompleted(10.0f, 10.0f, 1, &actions);
    EXPECT_EQ(shown, 1) << "a cashier served: the player's buttons stay off";
    counter->SetIsOccupiedByWorker(false);
}

} // namespace
} // namespace shopfloor::testing
