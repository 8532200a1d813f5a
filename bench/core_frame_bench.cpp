// Frame loop costs: a frame over many live behaviours, and routine start/resume.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// The Update is kept tiny so that the figure is mostly the cost of the frame loop reaching it.
class Spinner : public engine::Behaviour {
public:
    float angle = 0.0f;
    void Update() override { angle += engine::Time::deltaTime; }
};

void BM_FrameOver10kBehaviours(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 10000; ++i) {
        world.CreateGameObject("spinner")->AddComponent<Spinner>();
    }
    // One frame is run before the timing so that first-frame work stays out of the figure.
    world.Step(1.0f / 60.0f);
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameOver10kBehaviours)->Unit(benchmark::kMillisecond);

// Empty: it is there because routines are started on a behaviour.
class Host : public engine::Behaviour {};

// Suspends once per frame for the given number of frames; with 0 it finishes without reaching
// co_await.
engine::Routine Ticker(int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame();
    }
}

// 1,000 routines each resumed once per frame; time per resume is the figure / 1000.
void BM_RoutineResume(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::World world;
    auto* host = world.CreateGameObject("host")->AddComponent<Host>();
    for (int i = 0; i < 1000; ++i) {
        // 1 << 30 is 1,073,741,824 frames, so no routine ends during the timing and the number
        // resumed stays at 1,000.
        host->StartCoroutine(Ticker(1 << 30));
    }
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

void BM_RoutineStartAndFinish(benchmark::State& state) {
    engine::World world;
    auto* host = world.CreateGameObject("host")->AddComponent<Host>();
    for (auto _ : state) {
        // The world is never stepped here, so no frame cost enters the figure.
        host->StartCoroutine(Ticker(0));
    }
}
BENCHMARK(BM_RoutineStartAndFinish)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
