// Tween stepping cost: a frame over 2,000 running tweens, and how many allocations a frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace {
std::atomic<long> allocations{0};
} // namespace

// Counts every allocation so the step can show it makes none. (GCC takes the free() of a
// replaced operator delete for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;

constexpr int kTweens = 2000;

// Every kind the game uses, each on its own object, looping for ever so all stay running.
void StartMixed(engine::World& world, int count, float* values) {
    for (int i = 0; i < count; ++i) {
        engine::Transform* t = world.CreateGameObject("tweened")->transform();
        const float d = 0.5f + 0.001f * static_cast<float>(i);
        switch (i % 5) {
        case 0:
            Tween::Move(t, {1, 2, 3}, d).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tween::LocalRotate(t, {0, 90, 0}, d).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
            break;
        case 2:
            Tween::Scale(t, 1.5f, d).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
            break;
        case 3:
            Tween::PunchScale(t, {0.1f, 0.1f, 0.1f}, d, 5, 1.0f).SetLoops(-1);
            break;
        default: {
            float* v = &values[i];
            Tween::To<float>(t, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, d).SetLoops(-1, LoopType::Yoyo);
            break;
        }
        }
    }
}

void BM_Step2000Moves(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kTweens; ++i) {
        Tween::Move(world.CreateGameObject("moved")->transform(), {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    engine::TweenManager& tweens = *engine::TweenManager::Current();
    world.Step(1.0f / 60.0f);
    long before = allocations.load();
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["playing"] = tweens.PlayingCount();
}
BENCHMARK(BM_Step2000Moves)->Unit(benchmark::kMicrosecond);

void BM_Step2000MixedTweens(benchmark::State& state) {
    engine::World world;
    static float values[kTweens];
    StartMixed(world, kTweens, values);
    engine::TweenManager& tweens = *engine::TweenManager::Current();
    world.Step(1.0f / 60.0f);
    long before = allocations.load();
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["playing"] = tweens.PlayingCount();
}
BENCHMARK(BM_Step2000MixedTweens)->Unit(benchmark::kMicrosecond);

// The same through whole frames of the world (tweens are nearly all of the frame's work here).
void BM_WorldFrameWith2000Tweens(benchmark::State& state) {
    engine::World world;
    static float values[kTweens];
    StartMixed(world, kTweens, values);
    world.Step(1.0f / 60.0f);
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_WorldFrameWith2000Tweens)->Unit(benchmark::kMicrosecond);

// Making and finishing short tweens: the cost of creation and of recycling finished ones.
void BM_StartAndFinish200TweensPerFrame(benchmark::State& state) {
    engine::World world;
    engine::Transform* targets[200];
    for (auto& t : targets) {
        t = world.CreateGameObject("pulsed")->transform();
    }
    for (auto _ : state) {
        for (auto* t : targets) {
            Tween::Scale(t, 1.1f, 0.01f).OnComplete([] {});
        }
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_StartAndFinish200TweensPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
