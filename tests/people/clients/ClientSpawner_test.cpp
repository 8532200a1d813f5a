/*
 * Checks how the spawner picks and places people: clients dealt from a shuffled bag of template
 * indices, leave points taken from the spawn points, and passers-by who cross the street and
 * vanish. Each test calls BuildSpawner before it uses the spawner, because that call builds the
 * world the spawner lives in. Draw then collects dealt indices and checks each new object on the
 * way.
 */
#include "people/clients/ClientSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "people/walking/WalkingClient.h"
#include "tests/people/clients/ClientManagerFixture.h"

namespace shopfloor::testing {
namespace {

// The spawner of the client store with six client templates, "Npc0" to "Npc5"; the manager's
// timer stays off, so every character here is the test's own.
class ClientSpawnerTest : public ClientManagerTest {
public:
    void BuildSpawner(const std::vector<int>& prohibited) {
        // Set before BuildClientStore, which reads the count while it makes the templates.
        templates = 6;
        BuildClientStore([&] {
            spawner->ProhibitedClientPrefabsIndices = prohibited;
            manager->allowStoreClientsSpawning = false;
        });
    }

    // The template indices of n new clients, checked against the objects made.
    std::vector<int> Draw(int n) {
        std::vector<int> indices;
        for (int i = 0; i < n; ++i) {
            int index = -1;
            engine::GameObject* go = spawner->SpawnNextClient(index);
            EXPECT_TRUE(go);
            // A failed spawn ends the draw early, so the null pointer is not read and the caller
            // gets fewer than n indices.
            if (!go) {
                break;
            }
            EXPECT_EQ(go->name, "Npc" + std::to_string(index));
            EXPECT_EQ(go->transform()->parent(), spawner->ClientsParent.Get());
            EXPECT_LT(Flat(go->transform()->position(), kSpawn), 0.01f);
            indices.push_back(index);
        }
        return indices;
    }
};

TEST_F(ClientSpawnerTest, TheBagDealsEveryAllowedTemplateOnceARoundAndNeverAProhibitedOne) {
    BuildSpawner({2});
    EXPECT_EQ(spawner->randomizedClients.size(), 5u);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::vector<int> dealt = Draw(5);
        // Five draws that cover five different indices leave no room for a repeat, so comparing
        // sets is enough.
        EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()), (std::set<int>{0, 1, 3, 4, 5}));
        EXPECT_TRUE(spawner->randomizedClients.empty());
    }
    // The sixth client starts a new shuffled bag.
    EXPECT_NE(Draw(1).front(), 2);
    EXPECT_EQ(spawner->randomizedClients.size(), 4u);
    // A prohibited template is still made by index; an index past the list is refused.
    engine::GameObject* guest = spawner->SpawnClient(2);
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->name, "Npc2");
    engine::LogCapture log;
    EXPECT_EQ(spawner->SpawnClient(6), nullptr);
    EXPECT_TRUE(log.Contains("no character template at index 6"));
}

TEST_F(ClientSpawnerTest, TheSameSeedDealsTheSameClients) {
    BuildSpawner({2});
    const std::vector<int> first = Draw(12);
    Restart();
    // The bag is already full when BuildSpawner returns, so the seed must be set before it. Twelve
    // draws use up two bags of five and take two from a third, so the reshuffles are compared as
    // well.
    engine::Random::InitState(13);
    BuildSpawner({2});
    EXPECT_EQ(Draw(12), first);
}

TEST_F(ClientSpawnerTest, LeavePointsAreTheSpawnPoints) {
    BuildSpawner({});
    engine::Transform* second = Point("SecondPoint", {6.0f, 0.0f, -12.0f});
    spawner->ClientSpawnPoints.emplace_back(second);
    std::set<engine::Transform*> taken;
    for (int i = 0; i < 40; ++i) {
        taken.insert(spawner->GetLeaveTransform());
    }
    EXPECT_EQ(taken, (std::set<engine::Transform*>{spawner->ClientSpawnPoints[0].Get(), second}));
    spawner->ClientSpawnPoints.clear();
    EXPECT_EQ(spawner->GetLeaveTransform(), nullptr);
    // Starts at 0 so that the -1 expected below has to come from the refused call.
    int index = 0;
    engine::LogCapture log;
    EXPECT_EQ(spawner->SpawnNextClient(index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(log.Contains("no client spawn point"));
}

TEST_F(ClientSpawnerTest, APasserByWalksStraightToTheSecondPointAndIsGoneThere) {
    BuildSpawner({});
    engine::Transform* from = Point("CitizenFrom", {-7.0f, 0.0f, -15.0f});
    engine::Transform* to = Point("CitizenTo", {7.0f, 0.0f, -15.0f});
    spawner->CitizensSpawnPoints = {from, to};
    spawner->CitizensParent = world->CreateGameObject("Citizens")->transform();
    engine::GameObject* go = spawner->SpawnNextCitizen();
    ASSERT_TRUE(go);
    // The handle turns null once the object is destroyed, which the raw pointer cannot show.
    engine::Handle<engine::GameObject> citizen(go);
    EXPECT_EQ(go->transform()->parent(), spawner->CitizensParent.Get());
    EXPECT_TRUE(go->GetComponent<WalkingClient>()->IsWalkingLinear());
    StepSeconds(2.0f);
    ASSERT_TRUE(citizen);
    // Straight along the street, half way at 3.5 m/s.
    EXPECT_NEAR(go->transform()->position().z, -15.0f, 0.01f);
    // The way is 14 m, from x -7 to 7, and 2 s at 3.5 m/s cover 7 m, ending at x 0. The remaining
    // 7 m take 2 s more, within the 2.5 s allowed below.
    EXPECT_NEAR(go->transform()->position().x, 0.0f, 0.2f);
    EXPECT_TRUE(StepUntil([&] { return !citizen; }, 2.5f));
}

} // namespace
} // namespace shopfloor::testing
