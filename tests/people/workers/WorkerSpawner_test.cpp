/*
 * Checks how the spawner places, replaces and removes worker characters, and that their templates
 * are complete. The spawner's list, the manager's register per service and the objects in the
 * world are checked against one another, because a character on its way home stays listed until it
 * is destroyed. Tests alternate between acting on the services or the spawner and stepping the
 * world, since walking, destruction and the manager's checks need time to pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/behaviours/labels/WorkProgressor.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Instantiate.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Animation.h"
#include "people/walking/WalkingClient.h"
#include "people/workers/WorkerModel.h"
#include "store/InteractionSystem.h"
#include "tests/people/workers/WorkersFixture.h"

namespace shopfloor::testing {
namespace {

using WorkerSpawnerTest = WorkersTest;

TEST_F(WorkerSpawnerTest, SpawnPointsComeInAShuffledCycleWithoutRepeatsUntilEachWasUsed) {
    std::vector<engine::Handle<engine::Transform>> points;
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* go = world->CreateGameObject("Point" + std::to_string(i));
        go->transform()->SetPosition({static_cast<float>(i), 0.0f, -11.0f});
        points.emplace_back(go->transform());
    }
    spawner->_spawnPoints = points;
    spawner->_spawnPointsShuffled.clear();
    // The index goes back to the start with the new list, so the first draw opens a full round.
    // Starting in the middle would let five draws straddle two shuffles and repeat a point.
    spawner->_currentSpawnPointIndex = 0;

    std::vector<std::vector<engine::Transform*>> rounds;
    for (int round = 0; round < 4; ++round) {
        std::vector<engine::Transform*> taken;
        for (int i = 0; i < 5; ++i) {
            taken.push_back(spawner->GetSpawnPoint());
        }
        // A set drops duplicates, so draws such as 0, 3, 1, 3, 4 would leave 4 entries and fail.
        const std::set<engine::Transform*> distinct(taken.begin(), taken.end());
        EXPECT_EQ(distinct.size(), 5u) << "round " << round << " repeats a point";
        EXPECT_EQ(distinct.count(nullptr), 0u);
        rounds.push_back(taken);
    }
    // Shuffled anew after each round: not every round in the same order.
    EXPECT_TRUE(std::any_of(rounds.begin() + 1, rounds.end(), [&](const auto& r) { return r != rounds.front(); }));

    // A spawned character starts at the point taken and keeps it as its home.
    engine::Transform* next = spawner->_spawnPointsShuffled[static_cast<size_t>(spawner->_currentSpawnPointIndex)].Get();
    WorkerNPC* npc = workers->SpawnWorker(cashier->GetWorkerPrefab(), cashier->GetBrainProvider(), cashier);
    ASSERT_NE(npc, nullptr);
    // Flat compares x and z only, so a difference in height does not matter.
    EXPECT_LT(Flat(npc->_baseData.HomePosition, next->position()), 1e-4f);
    EXPECT_EQ(npc->_baseData.LookingForJobPosition.Get(), spawner->GetWaitForHirePoint(cashier));
    EXPECT_EQ(npc->_baseData.HiredPosition.Get(), spawner->GetHiredPoint(cashier));
    EXPECT_EQ(npc->_baseData.WorkerService, cashier);
    EXPECT_FLOAT_EQ(npc->WorkSpeed(), 1.0f);
    EXPECT_GE(npc->_baseData.Seed, 0);
    EXPECT_LE(npc->_baseData.Seed, 1000000);
    ASSERT_NE(npc->Brain(), nullptr);
    EXPECT_FALSE(npc->brainState().empty());
}

TEST_F(WorkerSpawnerTest, AReHireNeverReusesTheCharacterGoingHome) {
    ASSERT_TRUE(StepUntil([&] { return !Live(cashier).empty(); }, 1.5f));
    WorkerNPC* first = Live(cashier).front();
    ASSERT_TRUE(StepUntil([&] { return first->CanInteract; }, 30.0f));
    ASSERT_TRUE(Hire(cashier, 1));
    ASSERT_EQ(spawner->GetWorkerOfService(cashier), first);

    services->ForceTerminateActiveService(cashier);
    ASSERT_TRUE(StepUntil([&] { return first->State == WorkerState::GoingHome; }, 5.0f));
    const engine::Handle<WorkerNPC> leaving(first);
    // Both lookups pass over a character going home although it is still listed, so the next hire
    // finds nobody to reuse.
    EXPECT_EQ(spawner->GetWorkerOfService(cashier), nullptr);
    EXPECT_EQ(workers->GetWorkerOfService(cashier), nullptr);

    // Hired again at once from the computer: a new character, working, while the old one leaves.
    ASSERT_TRUE(Hire(cashier, 1));
    ASSERT_EQ(Live(cashier).size(), 2u);
    // Live keeps creation order, so the last entry is the newcomer.
    WorkerNPC* second = Live(cashier).back();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->State, WorkerState::Working);
    EXPECT_EQ(first->State, WorkerState::GoingHome);
    EXPECT_EQ(Registered(cashier), 2);
    EXPECT_TRUE(spawner->IsAnyWorkerHired(cashier));

    ASSERT_TRUE(StepUntil([&] { return !leaving; }, 30.0f));
    // The extra time lets the manager's checks run after the old character is gone, so a wrong
    // spawn or dismissal would show up.
    Seconds(3.0f);
    EXPECT_EQ(Registered(cashier), 1);
    EXPECT_EQ(Live(cashier).size(), 1u);
    EXPECT_EQ(second->State, WorkerState::Working) << "the re-hire is not sent home with the old one";
    EXPECT_EQ(spawner->SpawnedNPCCount(), 1);
}

TEST_F(WorkerSpawnerTest, SendingHomeAndDestroyingReachEveryLiveCharacter) {
    ReachStoreLevel(maker->RequiredStoreLevel);
    ASSERT_TRUE(StepUntil([&] { return Live().size() == 3u; }, 1.5f));
    EXPECT_FALSE(spawner->IsAnyWorkerHired());
    ASSERT_TRUE(Hire(maker, 1));
    EXPECT_TRUE(spawner->IsAnyWorkerHired());
    EXPECT_TRUE(spawner->IsAnyWorkerHired(maker));
    EXPECT_FALSE(spawner->IsAnyWorkerHired(cashier));

    spawner->SendWorkersWithoutJobHome();
    EXPECT_EQ(Live(cashier).front()->State, WorkerState::GoingHome);
    EXPECT_EQ(Live(cleaner).front()->State, WorkerState::GoingHome);
    EXPECT_EQ(Live(maker).front()->State, WorkerState::Working);

    spawner->DestroyAllWorkersInstant();
    EXPECT_EQ(spawner->SpawnedNPCCount(), 0);
    world->Step(kStep);
    // The spawner's count drops at once, while the objects are looked for after a step. This
    // search covers the whole world, so a character missing from the spawner's list would be found
    // as well.
    EXPECT_TRUE(AllWorkers().empty());
    EXPECT_EQ(Registered(cashier) + Registered(cleaner) + Registered(maker), 0);
}

TEST_F(WorkerSpawnerTest, EveryWorkerTemplateCarriesItsPartsAndLoadsCleanly) {
    for (const std::string& error : engine::CheckContent(SHOPFLOOR_CONTENT_DIR)) {
        EXPECT_EQ(error.find("Worker"), std::string::npos) << error;
    }
    for (WorkerService* service : {cashier, cleaner, maker}) {
        SCOPED_TRACE(service->ServiceID);
        ASSERT_NE(service->GetWorkerPrefab(), nullptr);
        // The template is instantiated directly, without the spawner or a service, so the checks
        // see what the template itself carries. The quaternion takes w first, which makes this the
        // identity rotation.
        engine::GameObject* go = engine::Instantiate(service->GetWorkerPrefab(), glm::vec3(0.0f, 0.0f, -11.0f),
                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(go, nullptr);
        auto* npc = go->GetComponent<WorkerNPC>();
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("interactable")) << "the aim finds the worker";
        auto* body = go->GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isTrigger()) << "a standing worker never cuts the mesh";
        EXPECT_EQ(npc->_walkingClient.Get(), go->GetComponent<WalkingClient>());
        ASSERT_NE(npc->_workerModel.Get(), nullptr);
        engine::Animation* animation = npc->_workerModel->_animation.Get();
        ASSERT_NE(animation, nullptr);
        for (const std::string& clip : {npc->_workerModel->_idleAnimationClip, npc->_workerModel->_walkingAnimationClip,
                                        npc->_workerModel->_interactionAnimationClip}) {
            // Clips are found by name, so a name with no matching state in the animation gives
            // null.
            EXPECT_NE(animation->GetState(clip), nullptr) << clip;
        }
        ASSERT_NE(npc->_availableToHireObject.Get(), nullptr);
        ASSERT_NE(npc->_workProgressor.Get(), nullptr);
        EXPECT_NE(npc->_workProgressor->image.Get(), nullptr);
        EXPECT_FALSE(npc->_workProgressor->gameObject()->activeSelf()) << "the bar is hidden until a job shows it";
        EXPECT_EQ(npc->GetDefaultAction(nullptr), InteractionSystem::Instance()->GetAction(ActionType::TALK));

        npc->PlayInteractionAnimation();
        world->Step(kStep);
        EXPECT_EQ(npc->_workerModel->CurrentClip(), npc->_workerModel->_interactionAnimationClip);
        // Two seconds must outlast the interaction clip of each template, or idle would not have
        // taken over yet.
        Seconds(2.0f);
        EXPECT_EQ(npc->_workerModel->CurrentClip(), npc->_workerModel->_idleAnimationClip) << "idle follows once it ends";
        engine::Destroy(go);
    }
}

} // namespace
} // namespace shopfloor::testing
