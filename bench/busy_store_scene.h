#pragma once
// A busy store for the frame benches: the shipped start scene with 300 pieces restored through the
// save (a third of them stocked shelving units, paintings on the walls), the player behind the
// counter and 30 clients from the scene's spawner shopping, ten seconds on.
// RENDER_BENCH_LOG=1 shows the game's log.
#include <cstdlib>
#include <string>

#include "bench/store_furniture_scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "people/clients/ClientManager.h"
#include "people/clients/ClientSpawner.h"
#include "store/layout/Store.h"

namespace frame_bench {

using namespace shopfloor;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kClients = 30;

class BusyStore {
public:
    furniture_bench::ShippedStore scene{furniture_bench::Layout{300, 3, 60, true, 0}, true};
    std::string error;
    int clients = 0;

    BusyStore() {
        engine::Log::SetStderr(std::getenv("RENDER_BENCH_LOG") != nullptr);
        if (!scene.error.empty()) {
            error = scene.error;
            return;
        }
        engine::Random::InitState(7);
        ClientManager* manager = ClientManager::Instance();
        ClientSpawner* spawner = manager ? manager->ClientSpawner.Get() : nullptr;
        if (!manager || !spawner) {
            error = "the start scene has no client manager or spawner";
            return;
        }
        if (scene.saver->GetDoneDesignsCount() == 0) {
            scene.saver->IncreaseDoneDesignsOrdersCount();
        }
        manager->SetBlockClientSpawning(true);
        scene.store->SetOpen(true);
        for (int i = 0; i < kClients; ++i) {
            int npcIndex = -1;
            engine::GameObject* go = spawner->SpawnNextClient(npcIndex);
            if (go && manager->TryStartClientMoveToProducts(go, npcIndex)) {
                ++clients;
            }
            scene.world->StepSeconds(0.4, kFrame);
        }
        // The first ones have reached the shelves, the last are on their way.
        scene.world->StepSeconds(10.0, kFrame);
        if (clients < kClients / 2) {
            error = "the clients did not come in (" + std::to_string(clients) + ")";
        }
    }
};

} // namespace frame_bench
