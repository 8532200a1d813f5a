// A 3 m ray through the store: the engine's Physics::Raycast against Bullet's own rayTest on the
// same 2,000 shelves.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/physics_store_scene.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace physics_bench;

struct Ray {
    glm::vec3 from;
    glm::vec3 dir;
};

std::vector<Ray> Rays(int count = 4096) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> side(-20.0f, 20.0f);
    std::uniform_real_distribution<float> height(0.2f, 1.6f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 d(unit(rng), unit(rng) * 0.2f, unit(rng));
        rays.push_back({{side(rng), height(rng), side(rng)}, glm::normalize(d)});
    }
    return rays;
}

constexpr float Length = 3.0f;

void BM_Raycast_Engine(benchmark::State& state) {
    engine::World world;
    for (const Shelf& s : StoreShelves()) {
        engine::GameObject* go = world.CreateGameObject("Shelf");
        go->transform()->SetPositionAndRotation(s.position, Yaw(s.yaw));
        go->AddComponent<engine::BoxCollider>()->size = s.size;
    }
    // A few seconds of frames, as in play: Bullet's broadphase settles its tree of still objects.
    world.StepFrames(200, 0.02f);
    const auto rays = Rays();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & (rays.size() - 1)];
        engine::RaycastHit hit;
        hits += engine::Physics::Raycast(r.from, r.dir, hit, Length);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_Engine);

void BM_Raycast_BulletRayTest(benchmark::State& state) {
    RawWorld raw;
    for (const Shelf& s : StoreShelves()) {
        raw.AddStatic(std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f),
                      ToBt(s.position, Yaw(s.yaw)));
    }
    for (int i = 0; i < 200; ++i) {
        raw.world.stepSimulation(0.02f, 0, 0.02f);
    }
    const auto rays = Rays();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & (rays.size() - 1)];
        const btVector3 from(r.from.x, r.from.y, r.from.z);
        const btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * Length;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_BulletRayTest);

} // namespace

BENCHMARK_MAIN();
