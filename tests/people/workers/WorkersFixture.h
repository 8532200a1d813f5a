#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "people/services/CashierWorkerService.h"
#include "people/services/RunServiceContext.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"
#include "people/workers/WorkerManager.h"
#include "people/workers/WorkerNPC.h"
#include "people/workers/WorkerSpawner.h"
#include "tests/support/GameFolders.h"
#include "tests/support/OutsideServices.h"

namespace shopfloor::testing {

// The shipped start scene over a fresh data folder, run as the executable runs it: the store with
// its "Workers" object, the real services with their worker templates and brains, the day clock.
class WorkersTest : public ::testing::Test {
public:
    static constexpr float kStep = 1.0f / 30.0f;

    void SetUp() override {
        folders.emplace("workers");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        Launch();
        // The store has reached the cashier's level, the first of the worker services'.
        ReachStoreLevel(cashier->RequiredStoreLevel);
    }

    void TearDown() override {
        world.reset();
        ResetOutsideServices();
        folders.reset();
    }

    // A start of the game over the data folder, stepped until the world is built.
    void Launch() {
        world.reset();
        ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        game = GameManager::Instance();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(world->StepUntil([&] { return game->DataLoaded && !game->ShouldStart; }, 600, kStep));
        workers = WorkerManager::Instance();
        ASSERT_NE(workers, nullptr);
        spawner = workers->_workerSpawner.Get();
        ASSERT_NE(spawner, nullptr);
        services = StoreServicesManager::Instance();
        ASSERT_NE(services, nullptr);
        clock = GameTimeManager::Instance();
        ASSERT_NE(clock, nullptr);
        cashier = dynamic_cast<WorkerService*>(services->GetByID("cashier_worker"));
        cleaner = dynamic_cast<WorkerService*>(services->GetByID("cleaner_worker"));
        maker = dynamic_cast<WorkerService*>(services->GetByID("maker_worker"));
        ASSERT_NE(cashier, nullptr);
        ASSERT_NE(cleaner, nullptr);
        ASSERT_NE(maker, nullptr);
    }

    // The store level reached (saved); the services of that level and below may come.
    void ReachStoreLevel(int level) {
        DataSaver* saver = DataSaver::Instance();
        while (saver->GetStoreLevel() < level) {
            saver->IncreaseStoreLevel();
        }
    }

    void Seconds(float seconds) { world->StepSeconds(seconds, kStep); }
    bool StepUntil(const std::function<bool()>& predicate, float seconds) {
        return world->StepUntil(predicate, static_cast<int>(seconds / kStep) + 1, kStep);
    }
    // The next worker check runs now: its timer has just run out.
    void CheckNow() {
        workers->_spawnTimer = 0.0f;
        world->Step(kStep);
    }

    // Hires for `days` as the hiring screen does once paid.
    bool Hire(WorkerService* service, int days) {
        return services->RunService(service, RunWorkerServiceContext(days));
    }

    // The live characters of the spawner of one service (all when null), in creation order.
    std::vector<WorkerNPC*> Live(const WorkerService* service = nullptr) const {
        std::vector<WorkerNPC*> out;
        for (const auto& h : spawner->SpawnedNPCs()) {
            WorkerNPC* npc = h.Get();
            if (engine::IsLive(npc) && (!service || npc->GetService() == service)) {
                out.push_back(npc);
            }
        }
        return out;
    }
    // Every worker character of the world, listed or not.
    static std::vector<WorkerNPC*> AllWorkers() {
        std::vector<WorkerNPC*> out;
        for (WorkerNPC* npc : engine::FindObjectsOfType<WorkerNPC>()) {
            if (engine::IsLive(npc)) {
                out.push_back(npc);
            }
        }
        return out;
    }
    int Registered(const WorkerService* service) const {
        const auto it = workers->workersPerService.find(service);
        return it == workers->workersPerService.end() ? 0 : static_cast<int>(it->second.size());
    }

    // Game seconds pass on the day clock, fast.
    void GameSeconds(float seconds) {
        const float before = clock->CurrentTime();
        clock->_timeMultiplier = 600.0f;
        world->StepUntil([&] { return clock->CurrentTime() - before >= seconds || clock->CurrentDayState() == DayStateType::Night; },
                         100000, kStep);
        clock->_timeMultiplier = 1.0f;
    }
    // The clock runs to the end of the working day.
    void RunToNight() {
        clock->_timeMultiplier = 2000.0f;
        ASSERT_TRUE(world->StepUntil([&] { return clock->CurrentDayState() == DayStateType::Night; }, 100000, kStep));
        clock->_timeMultiplier = 1.0f;
    }

    static float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

    std::optional<GameFolders> folders;
    std::unique_ptr<engine::World> world;
    GameManager* game = nullptr;
    WorkerManager* workers = nullptr;
    WorkerSpawner* spawner = nullptr;
    StoreServicesManager* services = nullptr;
    GameTimeManager* clock = nullptr;
    WorkerService* cashier = nullptr;
    WorkerService* cleaner = nullptr;
    WorkerService* maker = nullptr;
};

} // namespace shopfloor::testing
