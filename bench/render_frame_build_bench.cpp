// The scene side of a busy store's frame (bench/busy_store_scene.h). The world steps outside the
// timing; what is timed is FrameBuilder::Build alone, gathering the frame for a 1920 x 1080
// target: the camera, the lights, every renderer batched, outlines, particles and the volumes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench/busy_store_scene.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/FrameData.h"
#include "engine/render/RendererRegistry.h"

namespace {

using frame_bench::BusyStore;
using frame_bench::kFrame;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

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
