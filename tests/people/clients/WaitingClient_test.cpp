#include <gtest/gtest.h>

#include "store/furniture/WorkingChairFurniture.h"
#include "people/clients/ClientManager.h"
#include "people/clients/WaitingClient.h"
#include "tests/store/StoreFixture.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {

namespace {

// The client manager and tutorial characters that hold its client generation back.
class WaitingClientTest : public StoreTest {
public:
    void TearDown() override {
        tutorial::TutorialManager::OnShowedInitialized.Clear();
        StoreTest::TearDown();
    }

    void BuildManager() {
        Build([&] { manager = world->CreateGameObject("ClientManager")->AddComponent<ClientManager>(); });
        Frames(1);
    }

    WaitingClient* Character(bool onStart, bool onInitialize, const std::string& name = "Waiter") {
        auto* waiting = world->CreateGameObject(name)->AddComponent<WaitingClient>();
        waiting->startWaitOnStart = onStart;
        waiting->startWaitOnInitialize = onInitialize;
        Frames(1);
        return waiting;
    }

    bool Blocked() const { return manager->BlockClientSpawning(); }

    ClientManager* manager = nullptr;
};

TEST_F(WaitingClientTest, BlocksFromStartUntilThreeSecondsAfterDisconnect) {
    BuildManager();
    WaitingClient* waiting = Character(true, false);
    EXPECT_TRUE(Blocked());
    Seconds(5.0);
    EXPECT_TRUE(Blocked());

    engine::LogCapture log;
    waiting->Disconnect();
    EXPECT_TRUE(log.Contains("WaitingClient Disconnect"));
    Seconds(2.9);
    EXPECT_TRUE(Blocked());
    Seconds(0.2);
    EXPECT_FALSE(Blocked());
}

TEST_F(WaitingClientTest, InitialStateEventBlocksOnlyBeforeDisconnect) {
    BuildManager();
    WaitingClient* waiting = Character(false, true);
    EXPECT_FALSE(Blocked());
    tutorial::TutorialManager::OnShowedInitialized.Raise();
    EXPECT_TRUE(Blocked());

    waiting->Disconnect();
    Seconds(3.1);
    EXPECT_FALSE(Blocked());
    // The tutorial shows its state again later: the character is done waiting.
    tutorial::TutorialManager::OnShowedInitialized.Raise();
    EXPECT_FALSE(Blocked());
}

TEST_F(WaitingClientTest, NeitherSwitchNeverBlocks) {
    BuildManager();
    Character(false, false);
    tutorial::TutorialManager::OnShowedInitialized.Raise();
    EXPECT_FALSE(Blocked());
}

TEST_F(WaitingClientTest, DisconnectThenDestructionBothRelease) {
    BuildManager();
    WaitingClient* waiting = Character(true, false);
    waiting->Disconnect();
    Seconds(1.0);
    engine::Destroy(waiting->gameObject());
    Frames(1);
    Seconds(1.9);
    EXPECT_TRUE(Blocked());
    Seconds(0.2);
    EXPECT_FALSE(Blocked());
    // The second release, from the destruction, changes nothing and touches nothing freed.
    Seconds(1.5);
    EXPECT_FALSE(Blocked());
}

TEST_F(WaitingClientTest, DestroyedWaiterStillReleases) {
    BuildManager();
    WaitingClient* waiting = Character(true, false);
    engine::Destroy(waiting->gameObject());
    Frames(1);
    EXPECT_TRUE(Blocked());
    Seconds(3.1);
    EXPECT_FALSE(Blocked());
}

TEST_F(WaitingClientTest, OneReleaseDoesNotClearAnotherCharactersBlock) {
    BuildManager();
    WaitingClient* first = Character(true, false, "First");
    WaitingClient* second = Character(false, true, "Second");
    tutorial::TutorialManager::OnShowedInitialized.Raise();
    first->Disconnect();
    Seconds(3.5);
    EXPECT_TRUE(Blocked());
    second->Disconnect();
    Seconds(3.1);
    EXPECT_FALSE(Blocked());
}

TEST_F(WaitingClientTest, BlockingAgainCancelsThePendingRelease) {
    BuildManager();
    WaitingClient* waiting = Character(true, false);
    waiting->Disconnect();
    Seconds(1.0);
    waiting->GameManagerOnInitialized();
    Seconds(2.5);
    EXPECT_TRUE(Blocked());
    waiting->Disconnect();
    Seconds(3.1);
    EXPECT_FALSE(Blocked());
}

// A game manager that runs no routines (its object switched off as the world closes) cannot hold
// the 3 s release back: the block goes at once instead of never.
TEST_F(WaitingClientTest, WithoutARunningGameManagerDisconnectReleasesAtOnce) {
    BuildManager();
    WaitingClient* waiting = Character(true, false);
    ASSERT_TRUE(Blocked());
    gm->gameObject()->SetActive(false);
    waiting->Disconnect();
    EXPECT_FALSE(Blocked());
}

// A lesson with no step left has none to talk to the character, so nothing would end its wait:
// it holds nobody back then, and does once the lesson shows a step to play.
TEST_F(WaitingClientTest, AFinishedTutorialIsNotWaitedFor) {
    BuildManager();
    auto* lesson = world->CreateGameObject("Tutorial")->AddComponent<tutorial::TutorialManager>();
    Frames(1);
    Character(false, true);
    engine::LogCapture log;
    ASSERT_TRUE(lesson->IsCompleted());
    tutorial::TutorialManager::OnShowedInitialized.Raise();
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(log.Contains("WaitingClient Waiter: the tutorial is completed, not waiting"));

    lesson->PlayerObjectives.emplace_back(world->CreateGameObject("Step")->AddComponent<tutorial::PlayerObjective>());
    ASSERT_FALSE(lesson->IsCompleted());
    tutorial::TutorialManager::OnShowedInitialized.Raise();
    EXPECT_TRUE(Blocked());
}

} // namespace
} // namespace shopfloor::testing
