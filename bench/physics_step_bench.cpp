// One fixed physics step of the store with 200 boxes dropped onto the shelves: the engine's step
// (sync, Bullet step, transforms written back, callbacks) against plain Bullet's stepSimulation,
// while the boxes settle (all awake) and once they all sleep. Read the counters: milliseconds per
// step for each side and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "bench/physics_store_scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace physics_bench;

constexpr float Dt = 0.02f;
constexpr int SettleSteps = 60; // the awake runs restart the drop after this many steps

struct Drop {
    glm::vec3 position;
    float yaw;
    glm::vec3 size;
};

std::vector<Drop> Drops(const std::vector<Shelf>& shelves, int count = 200) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<size_t> pick(0, shelves.size() - 1);
    std::uniform_real_distribution<float> size(0.3f, 0.5f);
    std::uniform_real_distribution<float> lift(0.3f, 0.8f);
    std::uniform_real_distribution<float> turn(0.0f, 3.14159265f);
    std::vector<Drop> drops;
    for (int i = 0; i < count; ++i) {
        const Shelf& s = shelves[pick(rng)];
        const glm::vec3 box(size(rng), size(rng), size(rng));
        drops.push_back({{s.position.x, 1.8f + box.y * 0.5f + lift(rng), s.position.z}, turn(rng), box});
    }
    return drops;
}

struct EngineStore {
    engine::World world;
    std::vector<engine::GameObject*> boxes;
    std::vector<Drop> drops;

    EngineStore() {
        const auto shelves = StoreShelves();
        engine::GameObject* floor = world.CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({42, 1, 42});
        for (const Shelf& s : shelves) {
            engine::GameObject* go = world.CreateGameObject("Shelf");
            go->transform()->SetPositionAndRotation(s.position, Yaw(s.yaw));
            go->AddComponent<engine::BoxCollider>()->SetSize(s.size);
        }
        drops = Drops(shelves);
        for (const Drop& d : drops) {
            engine::GameObject* go = world.CreateGameObject("Cardbox");
            go->transform()->SetPositionAndRotation(d.position, Yaw(d.yaw));
            go->AddComponent<engine::Rigidbody>();
            go->AddComponent<engine::BoxCollider>()->SetSize(d.size);
            boxes.push_back(go);
        }
        engine::Physics::SetAutoSimulation(false);
        engine::Physics::SyncTransforms();
    }
    void Reset() {
        for (size_t i = 0; i < boxes.size(); ++i) {
            boxes[i]->transform()->SetPositionAndRotation(drops[i].position, Yaw(drops[i].yaw));
            auto* rb = boxes[i]->GetComponent<engine::Rigidbody>();
            rb->SetVelocity({0, 0, 0});
            rb->SetAngularVelocity({0, 0, 0});
        }
    }
    int Sleeping() const {
        int n = 0;
        for (auto* b : boxes) {
            n += b->GetComponent<engine::Rigidbody>()->IsSleeping();
        }
        return n;
    }
};

struct RawStore {
    RawWorld raw;
    std::vector<Drop> drops;

    explicit RawStore(bool tuned) {
        const auto shelves = StoreShelves();
        if (tuned) {
            raw.world.setForceUpdateAllAabbs(false); // what the engine does: statics never move by themselves
        }
        raw.AddStatic(std::make_unique<btBoxShape>(btVector3(21, 0.5f, 21)), ToBt({0, -0.5f, 0}, glm::quat(1, 0, 0, 0)));
        for (const Shelf& s : shelves) {
            raw.AddStatic(std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f),
                          ToBt(s.position, Yaw(s.yaw)));
        }
        if (tuned) {
            for (auto& s : raw.statics) {
                s->forceActivationState(ISLAND_SLEEPING);
            }
        }
        drops = Drops(shelves);
        for (const Drop& d : drops) {
            raw.AddBody(std::make_unique<btBoxShape>(btVector3(d.size.x, d.size.y, d.size.z) * 0.5f),
                        ToBt(d.position, Yaw(d.yaw)), 1.0f);
        }
    }
    void Reset() {
        for (size_t i = 0; i < raw.bodies.size(); ++i) {
            btRigidBody* b = raw.bodies[i].get();
            const btTransform t = ToBt(drops[i].position, Yaw(drops[i].yaw));
            b->setWorldTransform(t);
            b->setInterpolationWorldTransform(t);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->activate(true);
            raw.world.updateSingleAabb(b);
        }
    }
    int Sleeping() const {
        int n = 0;
        for (auto& b : raw.bodies) {
            n += b->getActivationState() == ISLAND_SLEEPING;
        }
        return n;
    }
};

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

template <class Step>
double TimeSteps(int steps, Step step) {
    const auto start = Clock::now();
    for (int i = 0; i < steps; ++i) {
        step();
    }
    return Millis(start) / steps;
}

// Side by side in one run, each round timing the engine and plain Bullet (as tuned as the engine
// keeps it, and as Bullet comes) one after the other, so that load on the machine hits both alike.
struct SideBySide {
    EngineStore engine;
    RawStore tuned{true};
    RawStore plain{false};
    double engineMs = 0;
    double tunedMs = 0;
    double plainMs = 0;
    int rounds = 0;

    void Report(benchmark::State& state) const {
        state.counters["engine_ms"] = engineMs / rounds;
        state.counters["bullet_ms"] = tunedMs / rounds;
        state.counters["bullet_untuned_ms"] = plainMs / rounds;
        state.counters["engine_over_bullet"] = engineMs / tunedMs;
    }
};

void EngineStep() { engine::Physics::Simulate(Dt); }

// 200 boxes dropped onto the shelves, timed over their first 60 steps (all awake).
void BM_StepAwake(benchmark::State& state) {
    SideBySide s;
    for (auto _ : state) {
        s.engine.Reset();
        s.engineMs += TimeSteps(SettleSteps, EngineStep);
        s.tuned.Reset();
        s.tunedMs += TimeSteps(SettleSteps, [&] { s.tuned.raw.world.stepSimulation(Dt, 0, Dt); });
        s.plain.Reset();
        s.plainMs += TimeSteps(SettleSteps, [&] { s.plain.raw.world.stepSimulation(Dt, 0, Dt); });
        ++s.rounds;
    }
    state.counters["sleeping_at_end"] = s.engine.Sleeping();
    s.Report(state);
}
BENCHMARK(BM_StepAwake)->Iterations(10)->Unit(benchmark::kMillisecond);

// The same boxes once they all rest and sleep.
void BM_StepAsleep(benchmark::State& state) {
    SideBySide s;
    for (int i = 0; i < 3000 && s.engine.Sleeping() < static_cast<int>(s.engine.drops.size()); ++i) {
        EngineStep();
        s.tuned.raw.world.stepSimulation(Dt, 0, Dt);
        s.plain.raw.world.stepSimulation(Dt, 0, Dt);
    }
    for (auto _ : state) {
        s.engineMs += TimeSteps(50, EngineStep);
        s.tunedMs += TimeSteps(50, [&] { s.tuned.raw.world.stepSimulation(Dt, 0, Dt); });
        s.plainMs += TimeSteps(50, [&] { s.plain.raw.world.stepSimulation(Dt, 0, Dt); });
        ++s.rounds;
    }
    state.counters["sleeping"] = s.engine.Sleeping();
    state.counters["bullet_sleeping"] = s.tuned.Sleeping();
    s.Report(state);
}
BENCHMARK(BM_StepAsleep)->Unit(benchmark::kMillisecond);

// The whole frame of the engine (behaviours, hooks, sync, step) once everything sleeps, for scale.
void BM_FrameAsleep_Engine(benchmark::State& state) {
    EngineStore store;
    engine::Physics::SetAutoSimulation(true);
    for (int i = 0; i < 3000 && store.Sleeping() < static_cast<int>(store.drops.size()); ++i) {
        store.world.Step(Dt);
    }
    state.counters["sleeping"] = store.Sleeping();
    for (auto _ : state) {
        store.world.Step(Dt);
    }
}
BENCHMARK(BM_FrameAsleep_Engine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
