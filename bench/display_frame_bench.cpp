// A whole frame of the busy store (bench/busy_store_scene.h) as the display draws it at 1280 x 720,
// off-screen and in a window: the scene and the widgets gathered from the world, then every GL
// call of the shadow, lit, outline, particle, post and widget passes submitted (and, in a window,
// the buffers swapped), at each quality level (0 Low, 1 Medium, 2 High, the engine's default).
// The world steps outside the timing. The CPU time is the main thread's alone: the software
// rasteriser's own threads (Mesa's llvmpipe on a machine without a GPU) draw beside it and are
// left out, as a GPU would be; the real time per frame is what a player sees. Without an
// off-screen OpenGL context, or without a display for the window, that half is skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/busy_store_scene.h"
#include "engine/display/Display.h"
#include "engine/render/QualitySettings.h"

namespace {

using frame_bench::BusyStore;
using frame_bench::kFrame;

void DrawBusyStore(benchmark::State& state, bool window) {
    std::string why;
    // Opened first: the screen's size is set before the widgets are laid out.
    std::unique_ptr<engine::Display> display = window ? engine::Display::OpenWindow("busy store", 1280, 720, &why)
                                                      : engine::Display::OpenOffscreen(1280, 720, &why);
    if (!display || display->isWindow() != window) {
        state.SkipWithError(((window ? "no window: " : "no off-screen OpenGL: ") + why).c_str());
        return;
    }
    BusyStore busy;
    if (!busy.error.empty()) {
        state.SkipWithError(busy.error.c_str());
        return;
    }
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    engine::World& world = *busy.scene.world;
    display->Present(world); // shaders, meshes, textures and glyphs are made once, before the timing
    double calls = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        display->PumpEvents(world);
        world.Step(kFrame);
        state.ResumeTiming();
        display->Present(world);
        calls += display->lastDrawCalls();
    }
    state.counters["draw_calls"] = calls / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["clients"] = busy.clients;
}
void BM_DrawBusyStoreFrame(benchmark::State& state) { DrawBusyStore(state, false); }
BENCHMARK(BM_DrawBusyStoreFrame)->ArgName("quality")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The same frame shown in a window, swap included: run under a display (xvfb-run for Mesa's
// software renderer); skipped without one.
void BM_ShowBusyStoreFrame(benchmark::State& state) { DrawBusyStore(state, true); }
BENCHMARK(BM_ShowBusyStoreFrame)->ArgName("quality")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
