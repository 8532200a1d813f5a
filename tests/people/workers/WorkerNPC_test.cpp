/*
 * Drives worker characters through tapping, hiring, lay-off and leaving, in the store scene that
 * the base fixture loads and steps. A typical test waits for a cashier candidate, taps it, presses
 * a button on the screen that opened, then checks the character, the service and the input lock
 * together. The input lock is the state they share: a tap takes it, and closing the screen,
 * answering the dialog or losing the character must give it back. The wait has to come before the
 * tap, because the tap asserts that the character can be interacted with.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "engine/ui/Selectable.h"
#include "people/workers/BuyWorkerScreen.h"
#include "store/InteractionSystem.h"
#include "tests/people/workers/WorkersFixture.h"

namespace shopfloor::testing {
namespace {

// The worker characters with the hiring screen and the lay-off dialog of the interface (made here
// when the scene does not carry them yet).
class WorkerNPCTest : public WorkersTest {
public:
    void SetUp() override {
        WorkersTest::SetUp();
        ui = game->MainUIManager();
        ASSERT_NE(ui, nullptr);
        interaction = InteractionSystem::Instance();
        ASSERT_NE(interaction, nullptr);
        // The lock is cleared so that a later IsInputLocked check reports what the test did, not
        // what the start of the game left behind.
        interaction->LockInput(false);
        if (!ui->BuyWorkerScreen) {
            ui->BuyWorkerScreen = world->CreateGameObject("BuyWorkerScreen")->AddComponent<BuyWorkerScreen>();
        }
        if (!ui->LayoffWorkerScreen) {
            engine::GameObject* go = world->CreateGameObject("LayoffWorkerScreen");
            auto* dialog = go->AddComponent<AcceptOrRejectGenericDialog>();
            dialog->acceptButton = world->CreateGameObject("Accept", go->transform())->AddComponent<engine::ui::Button>();
            dialog->rejectButton = world->CreateGameObject("Reject", go->transform())->AddComponent<engine::ui::Button>();
            ui->LayoffWorkerScreen = dialog;
        }
        hiring = ui->BuyWorkerScreen.Get();
        layoff = ui->LayoffWorkerScreen.Get();
    }

    // The cashier candidate standing at its spot, ready to be tapped.
    WorkerNPC* Candidate() {
        // EXPECT is used because gtest's fatal ASSERT macros need a function returning void. If
        // nobody spawns in time the result is null, so callers check it; if only the walk runs out
        // of time, the candidate is still returned with the failure recorded.
        EXPECT_TRUE(StepUntil([&] { return !Live(cashier).empty(); }, 1.5f));
        if (Live(cashier).empty()) {
            return nullptr;
        }
        WorkerNPC* candidate = Live(cashier).front();
        EXPECT_TRUE(StepUntil([&] { return candidate->CanInteract; }, 30.0f));
        return candidate;
    }

    void Tap(WorkerNPC* npc) {
        // A failed ASSERT leaves only this helper, so the calling test runs on with no interaction
        // made.
        ASSERT_TRUE(npc->CanBeInteracted(interaction));
        npc->Interaction(interaction);
    }

    MainUIManager* ui = nullptr;
    InteractionSystem* interaction = nullptr;
    BuyWorkerScreen* hiring = nullptr;
    AcceptOrRejectGenericDialog* layoff = nullptr;
};

TEST_F(WorkerNPCTest, ACandidateThatNeedsNoWalkIsInteractableAtOnceFacingItsSpot) {
    engine::Transform* spot = spawner->GetWaitForHirePoint(cashier);
    ASSERT_NE(spot, nullptr);
    // Already there: the only spawn point is the waiting spot.
    spawner->_spawnPoints = {spot};
    // The shuffled copy is emptied too, so the next spawn draws from the list just set and not
    // from points shuffled earlier.
    spawner->_spawnPointsShuffled.clear();
    WorkerNPC* there = workers->SpawnWorker(cashier->GetWorkerPrefab(), cashier->GetBrainProvider(), cashier);
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(there->State, WorkerState::LookingForJob);
    EXPECT_TRUE(there->CanInteract);
    Seconds(0.5f);
    // Both forwards are unit vectors, so the dot product is the cosine of the angle between them:
    // 0.99 allows about 8 degrees.
    EXPECT_GT(glm::dot(there->transform()->forward(), spot->forward()), 0.99f) << "turned to the spot's facing";
    there->DestroyInstant();
    world->Step(kStep);

    // No walk possible: the spot lies far off the navigation mesh.
    engine::GameObject* nowhere = world->CreateGameObject("Nowhere");
    nowhere->transform()->SetPosition({200.0f, 0.0f, 200.0f});
    // The spot belongs to the scene and the spawner uses it, so its position is kept here and put
    // back at the end of the test.
    const glm::vec3 authored = spot->position();
    spot->SetPosition(nowhere->transform()->position());
    engine::GameObject* start = world->CreateGameObject("Start");
    start->transform()->SetPosition({0.0f, 0.0f, -11.0f});
    spawner->_spawnPoints = {start->transform()};
    spawner->_spawnPointsShuffled.clear();
    engine::LogCapture log;
    WorkerNPC* stuck = workers->SpawnWorker(cashier->GetWorkerPrefab(), cashier->GetBrainProvider(), cashier);
    ASSERT_NE(stuck, nullptr);
    // Capture begins before the spawn and this check follows with no step between, so the path
    // must be tried inside SpawnWorker itself, and exactly once.
    EXPECT_EQ(log.Count("Trying to walk to (200.00, 0.00, 200.00), path found: False"), 1);
    EXPECT_TRUE(stuck->CanInteract) << "a candidate that cannot walk to its spot can still be hired";
    spot->SetPosition(authored);
}

TEST_F(WorkerNPCTest, ACharacterWithNoWayHomeLeavesWhereItStands) {
    WorkerNPC* candidate = Candidate();
    ASSERT_NE(candidate, nullptr);
    candidate->_baseData.HomePosition = {200.0f, 0.0f, 200.0f};
    int wentHome = 0;
    candidate->WorkerWentHome.Add([&](WorkerNPC*) { ++wentHome; });
    // The handle turns false once the character is destroyed, which the raw pointer could not
    // show.
    const engine::Handle<WorkerNPC> handle(candidate);
    candidate->StartGoHome();
    // No frame has run yet: with no path home the event must fire within StartGoHome itself.
    EXPECT_EQ(wentHome, 1);
    world->Step(kStep);
    EXPECT_FALSE(handle) << "it does not stand in the store until the day ends";
    EXPECT_EQ(Registered(cashier), 0);
    EXPECT_EQ(spawner->SpawnedNPCCount(), 0);
}

TEST_F(WorkerNPCTest, ATappedCandidateOpensTheHiringScreenAndCancellingUnlocksTheInputAndForgetsTheScreen) {
    WorkerNPC* candidate = Candidate();
    ASSERT_NE(candidate, nullptr);
    Tap(candidate);
    EXPECT_TRUE(interaction->IsInputLocked());
    // The global flag says that the input is locked; this one says that the candidate is the one
    // holding it. The difference decides at night whether going home may unlock.
    EXPECT_TRUE(candidate->HoldsInputLock());
    EXPECT_EQ(hiring->workerService, cashier) << "the candidate's own service";
    EXPECT_EQ(candidate->State, WorkerState::LookingForJob);

    hiring->OnRejectClick();
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_FALSE(candidate->HoldsInputLock());
    EXPECT_EQ(candidate->WorkerStartedGoHome.Count(), 0u) << "the go-home handler left with the screen";
    EXPECT_EQ(candidate->State, WorkerState::LookingForJob);

    // Later something else holds the input (the computer): the candidate going home at night
    // neither hides a screen nor unlocks the input under it.
    interaction->LockInput(true);
    RunToNight();
    EXPECT_EQ(candidate->State, WorkerState::GoingHome);
    EXPECT_TRUE(interaction->IsInputLocked());
}

TEST_F(WorkerNPCTest, TheHiringScreenClosedAnyWayGivesTheInputBackOnce) {
    WorkerNPC* candidate = Candidate();
    ASSERT_NE(candidate, nullptr);
    // Hidden by someone else: the input the candidate locked is unlocked, the handlers go.
    Tap(candidate);
    ASSERT_TRUE(interaction->IsInputLocked());
    hiring->Hide();
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_EQ(candidate->WorkerStartedGoHome.Count(), 0u);
    EXPECT_EQ(hiring->Closed.Count(), 0u);

    // Tapped twice while open: no handler stacks up.
    Tap(candidate);
    // Tap asserts CanBeInteracted, so a candidate must still accept a tap while its hiring screen
    // is open. A count of 2 below would mean doubled handlers.
    Tap(candidate);
    EXPECT_EQ(candidate->WorkerStartedGoHome.Count(), 1u);
    EXPECT_EQ(hiring->Closed.Count(), 1u);

    // The candidate goes home while its screen is open: the screen closes and the input is back.
    RunToNight();
    EXPECT_EQ(candidate->State, WorkerState::GoingHome);
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_EQ(hiring->Closed.Count(), 0u);
}

TEST_F(WorkerNPCTest, AHireFromTheScreenStartsTheCandidateAndHidesItsMarker) {
    // A hire made through the screen has to be paid for, unlike the fixture's Hire, so the money
    // is added first.
    game->IncreaseDollars(1000.0f, true, 0.0f);
    WorkerNPC* candidate = Candidate();
    ASSERT_NE(candidate, nullptr);
    Tap(candidate);
    hiring->OnHireClick();
    EXPECT_TRUE(services->IsServiceActive(cashier));
    EXPECT_EQ(candidate->State, WorkerState::Working);
    EXPECT_FALSE(candidate->_availableToHireObject->activeSelf());
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_EQ(Live(cashier).size(), 1u) << "the candidate itself was hired";
}

TEST_F(WorkerNPCTest, TheLayOffDialogKeepsOrLaysTheWorkerOff) {
    WorkerNPC* worker = Candidate();
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(Hire(cashier, 3));
    ASSERT_EQ(worker->State, WorkerState::Working);
    Seconds(1.0f);

    // Keep: the worker is interactable again and works on, the input is back.
    ASSERT_TRUE(StepUntil([&] { return worker->CanBeInteracted(interaction); }, 5.0f));
    Tap(worker);
    EXPECT_TRUE(interaction->IsInputLocked());
    // Unlike a candidate with the hiring screen open, a worker under the lay-off dialog takes no
    // further taps until the dialog is answered.
    EXPECT_FALSE(worker->CanInteract);
    ASSERT_NE(layoff->rejectButton.Get(), nullptr);
    layoff->rejectButton->InvokeClick();
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_TRUE(worker->CanInteract);
    EXPECT_EQ(worker->State, WorkerState::Working);
    EXPECT_TRUE(services->IsServiceActive(cashier));

    // Lay off: the service ends, the worker leaves, the lay-off time is kept.
    ASSERT_TRUE(StepUntil([&] { return worker->CanBeInteracted(interaction); }, 5.0f));
    Tap(worker);
    layoff->acceptButton->InvokeClick();
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_FALSE(services->IsServiceActive(cashier));
    // The key is checked before it is read, since operator[] on a map would insert a default entry
    // if it were absent.
    ASSERT_EQ(workers->lastWorkerLayoffOrHisServiceExpiredTime.count(cashier), 1u);
    EXPECT_NEAR(workers->lastWorkerLayoffOrHisServiceExpiredTime[cashier], engine::Time::realtimeSinceStartup, 0.1);
    const engine::Handle<WorkerNPC> leaving(worker);
    ASSERT_TRUE(StepUntil([&] { return !leaving; }, 40.0f));
}

TEST_F(WorkerNPCTest, ALayOffDialogOutlivingItsWorkerStillClosesAndUnlocks) {
    WorkerNPC* worker = Candidate();
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(Hire(cashier, 3));
    Seconds(1.0f);
    ASSERT_TRUE(StepUntil([&] { return worker->CanBeInteracted(interaction); }, 5.0f));
    Tap(worker);
    ASSERT_TRUE(interaction->IsInputLocked());
    // The day ends under the open dialog: the worker is gone at once.
    worker->DestroyInstant();
    world->Step(kStep);
    EXPECT_FALSE(interaction->IsInputLocked()) << "a character gone gives back the input it held";
    // Losing the worker has already unlocked the input, so it is locked again by hand; otherwise
    // the check after the click would pass even if the dialog did nothing.
    interaction->LockInput(true);
    layoff->acceptButton->InvokeClick();
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_TRUE(services->IsServiceActive(cashier)) << "a dialog outliving its worker lays nobody off";
}

} // namespace
} // namespace shopfloor::testing
