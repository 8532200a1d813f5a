/*
 * Runs the client manager in a built store and checks when store clients appear, what holds them
 * back and how they go. The tests build and open a store, set the manager's spawn intervals, step
 * frames and look for new StoreClient objects. No client comes during the first three seconds of a
 * run, so a 4 s wait leaves about one second for spawning. Clients leave the shopping list through
 * LeaveShop or by being destroyed, and at night the end-day button appears once that list is
 * empty.
 */
#include "people/clients/ClientManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Time.h"
#include "store/layout/Checkout.h"
#include "tests/people/clients/ClientManagerFixture.h"

namespace shopfloor::testing {
namespace {

// Steps frame by frame and notes the time each new store client appears.
class ClientSpawningTest : public ClientManagerTest {
public:
    // Returns only the clients that are new since the previous call, because seen carries over
    // from call to call; an empty result therefore means that nobody new came, not that the store
    // is empty. Times are read after each frame, so they are exact to one frame.
    std::vector<double> SpawnTimes(float seconds) {
        std::vector<double> times;
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            for (StoreClient* c : Clients()) {
                if (std::none_of(seen.begin(), seen.end(), [c](const engine::Handle<StoreClient>& h) { return h.Get() == c; })) {
                    seen.emplace_back(c);
                    times.push_back(engine::Time::time);
                }
            }
        }
        return times;
    }

    // A store with one stocked unit, open, designs done: clients come on the products road.
    void OpenStockedStore(const std::function<void()>& before = {}) {
        // The callback runs inside the same creation batch, after the unit, so furniture it adds
        // is in place when the store starts. Stocking and opening follow once the batch is done.
        BuildClientStore([&] {
            shelf = Unit("Unit", -4.0f);
            if (before) {
                before();
            }
        });
        Stock(shelf, 20);
        DesignsDone();
        store->SetOpen(true);
    }

    // Outlives a Restart, so tests that rebuild the world for each row clear it themselves.
    // Handles are kept instead of raw pointers so that a destroyed client's entry cannot match a
    // new client at the same address.
    std::vector<engine::Handle<StoreClient>> seen;
    Shelf* shelf = nullptr;
};

TEST_F(ClientSpawningTest, TheFirstClientComesAtOnceAndTheNextOnesAfterTheInterval) {
    OpenStockedStore();
    // The gap is the base plus a random part of up to 5 s, so it lies between 10 and 15 s.
    manager->baseClientsSpawnTime = 10.0f;
    manager->randomClientsSpawnTime = 5.0f;
    // Even with the longest gaps the third client is due at about 3 + 15 + 15 = 33 s, well within
    // 45 s.
    const std::vector<double> times = SpawnTimes(45.0f);
    ASSERT_GE(times.size(), 3u);
    // The run's first client as soon as the run is past its first three seconds.
    EXPECT_GT(times[0], ClientManager::StartupDelaySeconds);
    EXPECT_LE(times[0], ClientManager::StartupDelaySeconds + 2 * kFrame);
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        EXPECT_GE(gap, 10.0 - 1e-3) << i;
        // Spawns happen only on frame boundaries, so a gap may run over by up to two frames.
        EXPECT_LE(gap, 15.0 + 2 * kFrame) << i;
    }
    EXPECT_GE(manager->ShoppingClients().front()->NpcIndex(), 0);
}

// Every gate the timer has holds the checkout's speed-up back too.
TEST_F(ClientSpawningTest, NoClientComesWhileAGateIsShutNeitherByTimerNorBySpeedUp) {
    struct Gate {
        const char* name;
        std::function<void(ClientSpawningTest&)> shut;
    };
    const std::vector<Gate> gates = {
        {"store closed", [](ClientSpawningTest& t) { t.store->SetOpen(false); }},
        {"switch off", [](ClientSpawningTest& t) { t.manager->allowStoreClientsSpawning = false; }},
        {"blocked", [](ClientSpawningTest& t) { t.manager->SetBlockClientSpawning(true); }},
        // The working day runs out in the first second: night before any client could come.
        {"night", [](ClientSpawningTest& t) { t.clock->_timeMultiplier = 200000.0f; }},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.name);
        Restart();
        seen.clear();
        OpenStockedStore();
        // Shut while the start-up delay still holds spawning back, so no client can have come in
        // before the gate closes.
        gate.shut(*this);
        EXPECT_TRUE(SpawnTimes(20.0f).empty());
        // The store is empty, which is the case where a speed-up otherwise brings a client, so the
        // gate alone holds it back here.
        manager->SpeedUpSpawnNextClient();
        Frames(1);
        EXPECT_TRUE(Clients().empty());
        EXPECT_FALSE(manager->HasShopingClients());
    }
}

TEST_F(ClientSpawningTest, TheSpeedUpBringsAClientAtOnceOnlyIntoAnEmptyStore) {
    OpenStockedStore();
    // With 100 s between clients, every client after the first in this short test can only come
    // from a speed-up.
    manager->baseClientsSpawnTime = 100.0f;
    manager->randomClientsSpawnTime = 0.0f;
    ASSERT_EQ(SpawnTimes(4.0f).size(), 1u);
    // One client in the store: the speed-up waits for the interval.
    manager->SpeedUpSpawnNextClient();
    EXPECT_EQ(SpawnTimes(0.1f).size(), 0u);
    // With the only client destroyed and a frame passed, the store is empty and the same call now
    // brings a client within 0.1 s.
    engine::Destroy(Clients().front()->gameObject());
    Frames(1);
    manager->SpeedUpSpawnNextClient();
    EXPECT_EQ(SpawnTimes(0.1f).size(), 1u);
    // The checkout reaches it through its seam.
    engine::Destroy(Clients().front()->gameObject());
    Frames(1);
    // Asserted first because the next line calls through it.
    ASSERT_TRUE(Checkout::Seams().speedUpSpawnNextClient);
    Checkout::Seams().speedUpSpawnNextClient();
    EXPECT_EQ(SpawnTimes(0.1f).size(), 1u);
}

// The limit is the largest of the job chairs, the authored maximum and ten.
TEST_F(ClientSpawningTest, TheLimitIsTheLargestOfChairsMaximumAndTen) {
    struct Case {
        int chairs;
        int maximum;
        int limit;
    };
    // Each of the three sources wins once: ten over 3 chairs and a maximum of 5, then 12 chairs,
    // then a maximum of 11.
    for (const Case& c : {Case{3, 5, 10}, Case{12, 5, 12}, Case{0, 11, 11}}) {
        SCOPED_TRACE(std::to_string(c.chairs) + " chairs, maximum " + std::to_string(c.maximum));
        Restart();
        seen.clear();
        OpenStockedStore([&] {
            for (int i = 0; i < c.chairs; ++i) {
                // Chairs stand 2 m apart from x = -11, so twelve of them end at x = 11, still on
                // the floor and in front of the back wall.
                Chair("Chair" + std::to_string(i), -11.0f + 2.0f * static_cast<float>(i), 9.0f);
            }
        });
        manager->maxShoppingClients = c.maximum;
        manager->baseClientsSpawnTime = 0.1f;
        manager->randomClientsSpawnTime = 0.0f;
        EXPECT_EQ(manager->ShoppingClientsLimit(), c.limit);
        // The run covers the 3 s start-up plus 0.3 s per client, three times the 0.1 s interval: 6
        // s for a limit of ten. The further 3 s below show that the limit holds and was not merely
        // reached when time ran out.
        EXPECT_EQ(static_cast<int>(SpawnTimes(3.0f + 0.3f * static_cast<float>(c.limit)).size()), c.limit);
        EXPECT_EQ(Listed(), c.limit);
        EXPECT_TRUE(SpawnTimes(3.0f).empty());
    }
}

TEST_F(ClientSpawningTest, BeforeTheFirstDesignOnlyTheChairRoadBringsClients) {
    // DesignsDone is not called, so the products road stays shut although the shelf is full.
    BuildClientStore([&] { shelf = Unit("Unit", -4.0f); });
    Stock(shelf, 20);
    store->SetOpen(true);
    manager->baseClientsSpawnTime = 1.0f;
    manager->randomClientsSpawnTime = 0.0f;
    // Stocked shelves, no chair: nobody.
    EXPECT_TRUE(SpawnTimes(10.0f).empty());
}

TEST_F(ClientSpawningTest, BeforeTheFirstDesignAClientComesForTheFreeChairOnly) {
    WorkingChairFurniture* chair = nullptr;
    // There is no shelf at all, so a client that comes can only be here for the chair.
    BuildClientStore([&] { chair = Chair("Chair", 4.0f, 6.0f); });
    store->SetOpen(true);
    manager->baseClientsSpawnTime = 1.0f;
    manager->randomClientsSpawnTime = 0.0f;
    ASSERT_EQ(SpawnTimes(4.0f).size(), 1u);
    StoreClient* client = Clients().front();
    EXPECT_EQ(client->CurrentDestination(), ClientDestionation::Chair);
    EXPECT_EQ(client->GetTargetChair(), chair);
    // The link runs both ways: the client knows its chair and the chair knows who is coming. While
    // the chair is taken, it draws nobody else.
    EXPECT_EQ(chair->IncomingClient(), client);
    // The chair is taken: no second client, however long.
    EXPECT_TRUE(SpawnTimes(10.0f).empty());
    EXPECT_EQ(Listed(), 1);
}

TEST_F(ClientSpawningTest, DestroyedClientsLeaveTheListsAtOnceSoTheLimitNeverHoldsForEver) {
    OpenStockedStore();
    // A maximum of zero does not stop spawning, since the limit never falls below ten. That is why
    // exactly ten clients come and then no more.
    manager->maxShoppingClients = 0;
    manager->baseClientsSpawnTime = 0.1f;
    manager->randomClientsSpawnTime = 0.0f;
    ASSERT_EQ(SpawnTimes(8.0f).size(), 10u);
    ASSERT_TRUE(SpawnTimes(1.0f).empty());
    StoreClient* leaving = Clients().front();
    // One client is put in the leaving list as well, so that destroying everyone has to empty both
    // lists.
    manager->leavingClients().emplace_back(leaving);
    // Clients() returns a vector of its own, so destroying objects does not disturb this loop.
    for (StoreClient* c : Clients()) {
        engine::Destroy(c->gameObject());
    }
    Frames(1);
    EXPECT_TRUE(manager->ShoppingClients().empty());
    EXPECT_TRUE(manager->leavingClients().empty());
    EXPECT_FALSE(manager->HasShopingClients());
    // Room again: clients come back.
    EXPECT_FALSE(SpawnTimes(2.0f).empty());
}

TEST_F(ClientSpawningTest, HasShopingClientsReadsOnlyLiveClients) {
    OpenStockedStore();
    ASSERT_EQ(SpawnTimes(4.0f).size(), 1u);
    EXPECT_TRUE(manager->HasShopingClients());
    StoreClient* client = Clients().front();
    // From the moment its object is destroyed, before the frame removes it.
    engine::Destroy(client->gameObject());
    EXPECT_FALSE(manager->HasShopingClients());
    Frames(1);
    // The answer above changed at once; the list entry itself is gone after the frame.
    EXPECT_TRUE(manager->ShoppingClients().empty());
}

// A spawn that cannot start (the only stocked group lies out of reach) is tried once a spawn
// tick, not every frame, and never pushes the interval back.
TEST_F(ClientSpawningTest, AFailedSpawnIsRetriedOnTheNextSpawnTick) {
    OpenStockedStore();
    // The unit's standing spot is moved behind the back wall, where no path leads. The old
    // position is kept so that it can be put back later.
    engine::Transform* stand = store->GetFullCupboardParts().front()->ClientPosition.Get();
    const glm::vec3 front = stand->position();
    stand->SetPosition(kBackRoom);
    int draws = 0;
    size_t bag = spawner->randomizedClients.size();
    for (int i = 0; i < static_cast<int>(5.0f / kFrame); ++i) {
        Frames(1);
        // A change in the size of the spawner's bag is counted as one draw, which reveals attempts
        // that leave no client behind.
        draws += spawner->randomizedClients.size() != bag ? 1 : 0;
        bag = spawner->randomizedClients.size();
        // A failed attempt may leave an object for the rest of the frame, but only one that is
        // already being destroyed.
        EXPECT_TRUE(Clients().empty() || Clients().front()->gameObject()->IsDestroying());
    }
    // From 3 s to 5 s of run time: a try at once and one a second after each failure.
    EXPECT_GE(draws, 2);
    // Tries fall at about 3, 4 and 5 s. The last may land on either side of the final frame, so
    // two and three are both right.
    EXPECT_LE(draws, 3);
    EXPECT_TRUE(manager->ShoppingClients().empty());
    stand->SetPosition(front);
    // One retry tick of a second plus a little slack. The client comes on that tick, which shows
    // that the failures did not start a new full interval.
    const std::vector<double> times = SpawnTimes(1.1f);
    EXPECT_EQ(times.size(), 1u);
}

TEST_F(ClientSpawningTest, BlockClientSpawningCountsItsHolders) {
    OpenStockedStore();
    int first = 0;
    int second = 0;
    // The addresses serve only as identities of the holders; the values of the integers are never
    // used.
    manager->AddSpawningBlock(&first);
    manager->AddSpawningBlock(&second);
    manager->AddSpawningBlock(&second);
    manager->SetBlockClientSpawning(true);
    // Three holders, not four: the second address was added twice but counts once, and the plain
    // switch counts as a holder of its own.
    EXPECT_EQ(manager->SpawningBlockHolders(), 3);
    EXPECT_TRUE(SpawnTimes(4.0f).empty());
    // One release is enough for the holder that was added twice. With the switch off as well, the
    // first holder alone keeps spawning blocked.
    manager->ReleaseSpawningBlock(&second);
    manager->SetBlockClientSpawning(false);
    EXPECT_TRUE(manager->BlockClientSpawning());
    EXPECT_TRUE(SpawnTimes(1.0f).empty());
    manager->ReleaseSpawningBlock(&first);
    EXPECT_FALSE(manager->BlockClientSpawning());
    // The start-up delay has long passed, so a client comes as soon as the last holder lets go.
    EXPECT_EQ(SpawnTimes(0.1f).size(), 1u);
}

// ---- Leaving and the day's end --------------------------------------------------------------

TEST_F(ClientSpawningTest, LeaveShopRunsOncePerClientAndNeverOnADestroyedOne) {
    OpenStockedStore();
    manager->baseClientsSpawnTime = 0.1f;
    manager->randomClientsSpawnTime = 0.0f;
    ASSERT_TRUE(StepUntil([&] { return Listed() == 2; }, 4.0f));
    // With spawning off, the number of listed clients can only fall, so the counts below reflect
    // the leaving alone.
    manager->allowStoreClientsSpawning = false;
    std::vector<StoreClient*> finished;
    ClientManager::OnClientFinished.Add([&](StoreClient* c) { finished.push_back(c); });
    StoreClient* first = manager->ShoppingClients()[0].Get();
    StoreClient* second = manager->ShoppingClients()[1].Get();
    const std::string name = first->gameObject()->name;
    engine::LogCapture log;
    manager->LeaveShop(first);
    Checkout::Seams().leaveShop(first);   // the counter's road too
    manager->LeaveShop(first);
    // Three calls by two roads give each log line once and a single finished notice; the repeated
    // calls on a leaving client do nothing more.
    EXPECT_EQ(log.Count("client " + name + " leave shop 1"), 1);
    EXPECT_EQ(log.Count("client " + name + " leave shop 2"), 1);
    EXPECT_EQ(finished, std::vector<StoreClient*>{first});
    EXPECT_EQ(first->CurrentDestination(), ClientDestionation::Exit);
    EXPECT_EQ(Listed(), 1);

    engine::Handle<StoreClient> gone(second);
    engine::Destroy(second->gameObject());
    Frames(1);
    ASSERT_FALSE(gone);
    finished.clear();
    // The handle has expired by now, and passing on what it returns finishes nobody.
    manager->LeaveShop(gone.Get());
    EXPECT_TRUE(finished.empty());
    // The client sent out walks to the leave point and is gone there.
    engine::Handle<StoreClient> walking(first);
    // LeaveShop took the client off the list at once, but its object lives on until it has walked
    // out, so the test waits for the handle to expire.
    ASSERT_TRUE(StepUntil([&] { return !walking; }, 20.0f));
}

TEST_F(ClientSpawningTest, AtNightTheEndDayButtonWaitsForTheLastShoppingClient) {
    OpenStockedStore();
    manager->baseClientsSpawnTime = 0.1f;
    manager->randomClientsSpawnTime = 0.0f;
    ASSERT_TRUE(StepUntil([&] { return Listed() == 2; }, 4.0f));
    manager->allowStoreClientsSpawning = false;
    // The working day runs out.
    clock->_timeMultiplier = 200000.0f;
    ASSERT_TRUE(StepUntil([&] { return clock->CurrentDayState() == DayStateType::Night; }, 1.0f));
    EXPECT_FALSE(endDayButton->activeSelf());
    manager->LeaveShop(manager->ShoppingClients()[0].Get());
    EXPECT_FALSE(endDayButton->activeSelf());
    // The last one leaves through the checkout's road: the day can end.
    Checkout::Seams().leaveShop(manager->ShoppingClients()[0].Get());
    EXPECT_TRUE(endDayButton->activeSelf());
}

TEST_F(ClientSpawningTest, AListedClientGoneWithoutLeavingStillLetsTheDayEnd) {
    OpenStockedStore();
    ASSERT_TRUE(StepUntil([&] { return Listed() == 1; }, 4.0f));
    clock->_timeMultiplier = 200000.0f;
    ASSERT_TRUE(StepUntil([&] { return clock->CurrentDayState() == DayStateType::Night; }, 1.0f));
    EXPECT_FALSE(endDayButton->activeSelf());
    // LeaveShop is never called here. Dropping the destroyed client from the list during the next
    // frame has to be enough to bring up the button.
    engine::Destroy(Clients().front()->gameObject());
    Frames(1);
    EXPECT_TRUE(endDayButton->activeSelf());
}

TEST_F(ClientSpawningTest, TheDaysEndDestroysTheLeavingJobClients) {
    OpenStockedStore();
    manager->baseClientsSpawnTime = 0.1f;
    manager->randomClientsSpawnTime = 0.0f;
    ASSERT_TRUE(StepUntil([&] { return Listed() == 2; }, 4.0f));
    manager->allowStoreClientsSpawning = false;
    engine::Handle<StoreClient> job(manager->ShoppingClients()[0].Get());
    engine::Handle<StoreClient> other(manager->ShoppingClients()[1].Get());
    // Only this client is put in the leaving list. The other is just a shopper, so it shows that
    // the day's end clears that list and not the whole store.
    manager->leavingClients().emplace_back(job.Get());
    // The start-up listened to the day clock; the player ends the day.
    clock->HandleNextDay();
    // Destroyed objects are gone only after a frame, so the handles are read after it.
    Frames(1);
    EXPECT_FALSE(job);
    EXPECT_TRUE(other);
    EXPECT_TRUE(manager->leavingClients().empty());
}

TEST_F(ClientManagerTest, ContentThatCannotMakeAClientIsRefusedAtStart) {
    struct Case {
        const char* name;
        std::function<void(ClientManagerTest&)> spoil;
        const char* line;
    };
    // The templates have indices 0 to 2, so prohibiting all three leaves nothing to draw and gives
    // the same message as having no templates.
    const std::vector<Case> cases = {
        {"no templates", [](ClientManagerTest& t) { t.spawner->ClientPrefabs.clear(); }, "no client template to draw"},
        {"all prohibited", [](ClientManagerTest& t) { t.spawner->ProhibitedClientPrefabsIndices = {0, 1, 2}; },
         "no client template to draw"},
        {"no spawn points", [](ClientManagerTest& t) { t.spawner->ClientSpawnPoints.clear(); }, "no client spawn point"},
        {"no spawner", [](ClientManagerTest& t) { t.manager->ClientSpawner = nullptr; }, "no ClientSpawner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Capturing starts before the build because the message is logged while the store starts
        // up.
        engine::LogCapture log;
        Shelf* shelf = nullptr;
        BuildClientStore([&] {
            shelf = Unit("Unit", -4.0f);
            // Spoiled inside the creation batch, so that the manager already finds the bad content
            // when it starts.
            c.spoil(*this);
        });
        EXPECT_TRUE(manager->SpawningRefused());
        EXPECT_EQ(log.Count(c.line), 1) << ::testing::PrintToString(log.Texts());
        // Everything else a client needs is now provided: goods, a done design and an open store.
        // Only the refusal can keep clients away during the 6 s, twice the start-up delay.
        Stock(shelf, 5);
        DesignsDone();
        store->SetOpen(true);
        StepSeconds(6.0f);
        EXPECT_TRUE(Clients().empty());
        // The lines came once, at start, not once a frame.
        EXPECT_EQ(log.Count(c.line), 1);
    }
}

} // namespace
} // namespace shopfloor::testing
