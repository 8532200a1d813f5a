// The scene side of a busy store's frame: the shipped start scene with 300 pieces restored
// through the save (a third of them stocked shelving units, paintings on the walls), the player
// behind the counter and 30 clients from the scene's spawner shopping. The world steps outside
// the timing; what is timed is FrameBuilder::Build alone, gathering the frame for a 1920 x 1080
// target: the camera, the lights, every renderer batched, outlines, particles and the volumes.
// RENDER_BENCH_LOG=1 shows the game's log.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/store_furniture_scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/FrameData.h"
#include "engine/render/RendererRegistry.h"
#include "people/clients/ClientManager.h"
#include "people/clients/ClientSpawner.h"
#include "store/layout/Store.h"

using namespace shopfloor;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kClients = 30;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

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

void BM_BuildBusyStoreFrame(benchmark::State& state) {
    BusyStore busy;
    if (!busy.error.empty()) {
        state.SkipWithError(busy.error.c_str());
        return;
    }
    engine::World& world = *busy.scene.world;
    engine::FrameBuilder builder;
    engine::SceneFrame frame;
    builder.Build(world, kWidth, kHeight, frame); // the buffers grow once, before the timing
    double instances = 0.0;
    double batches = 0.0;
    double outlines = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Step(kFrame);
        state.ResumeTiming();
        builder.Build(world, kWidth, kHeight, frame);
        benchmark::DoNotOptimize(frame.batches.data());
        instances += static_cast<double>(frame.InstanceCount());
        batches += static_cast<double>(frame.batches.size());
        outlines += static_cast<double>(frame.outlines.size());
    }
    const double n = static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    state.counters["instances"] = instances / n;
    state.counters["batches"] = batches / n;
    state.counters["outlines"] = outlines / n;
    state.counters["point_lights"] = static_cast<double>(frame.pointLights.size());
    state.counters["particle_systems"] = static_cast<double>(frame.particles.size());
    state.counters["has_camera"] = frame.hasCamera;
    state.counters["clients"] = busy.clients;
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
    engine::RendererRegistry* registry = engine::RendererRegistry::Find(world);
    state.counters["registered"] = registry ? static_cast<double>(registry->rendererCount()) : 0.0;
}
BENCHMARK(BM_BuildBusyStoreFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
