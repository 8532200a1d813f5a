// A 3 m ray through the store: the engine's Physics::Raycast against Bullet's own rayTest on the
// same 2,000 shelves. Before timing, every ray of each side is checked against an exact
// double-precision ray/box test; the "disagree" counters say how many differ from it, and the
// first few are printed. A ray that starts inside a shelf hits only the shelves it enters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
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

// Rays that start inside a shelf, or whose nearest hit two sides tell apart by more than this,
// are where the sides are told apart.
constexpr double Tolerance = 1e-4;

// A shelf as a box in doubles: its centre, the columns of its rotation and its half sizes, taken
// from the very float pose and size both sides are given.
struct ExactBox {
    double c[3];
    double axis[3][3];
    double h[3];
};

std::vector<ExactBox> ExactShelves() {
    std::vector<ExactBox> boxes;
    for (const Shelf& s : StoreShelves()) {
        const glm::quat q = Yaw(s.yaw);
        const double w = q.w, x = q.x, y = q.y, z = q.z;
        const double n = std::sqrt(w * w + x * x + y * y + z * z);
        const double qw = w / n, qx = x / n, qy = y / n, qz = z / n;
        ExactBox b{};
        b.c[0] = s.position.x;
        b.c[1] = s.position.y;
        b.c[2] = s.position.z;
        // Columns of the rotation matrix: the box's local x, y and z axes in the world.
        const double m[3][3] = {{1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qw * qz), 2 * (qx * qz + qw * qy)},
                                {2 * (qx * qy + qw * qz), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qw * qx)},
                                {2 * (qx * qz - qw * qy), 2 * (qy * qz + qw * qx), 1 - 2 * (qx * qx + qy * qy)}};
        for (int a = 0; a < 3; ++a) {
            for (int r = 0; r < 3; ++r) {
                b.axis[a][r] = m[r][a];
            }
        }
        b.h[0] = 0.5 * static_cast<double>(s.size.x);
        b.h[1] = 0.5 * static_cast<double>(s.size.y);
        b.h[2] = 0.5 * static_cast<double>(s.size.z);
        boxes.push_back(b);
    }
    return boxes;
}

struct Exact {
    bool hit = false;
    double distance = 0;
    bool startsInside = false;
};

// The nearest entry of the ray into a box within its length, by slabs in the box's frame.
Exact ExactRay(const std::vector<ExactBox>& boxes, const Ray& r) {
    Exact out;
    out.distance = std::numeric_limits<double>::infinity();
    const double o[3] = {r.from.x, r.from.y, r.from.z};
    // The direction as given to both sides, made unit in doubles.
    const double len = std::sqrt(double(r.dir.x) * r.dir.x + double(r.dir.y) * r.dir.y + double(r.dir.z) * r.dir.z);
    const double d[3] = {r.dir.x / len, r.dir.y / len, r.dir.z / len};
    for (const ExactBox& b : boxes) {
        double lo[3];
        double ld[3];
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            lo[a] = (o[0] - b.c[0]) * b.axis[a][0] + (o[1] - b.c[1]) * b.axis[a][1] + (o[2] - b.c[2]) * b.axis[a][2];
            ld[a] = d[0] * b.axis[a][0] + d[1] * b.axis[a][1] + d[2] * b.axis[a][2];
            inside = inside && std::abs(lo[a]) <= b.h[a];
        }
        out.startsInside = out.startsInside || inside;
        double enter = -std::numeric_limits<double>::infinity();
        double exit = Length;
        bool missed = false;
        for (int a = 0; a < 3 && !missed; ++a) {
            if (ld[a] == 0.0) {
                missed = std::abs(lo[a]) > b.h[a];
                continue;
            }
            double t1 = (-b.h[a] - lo[a]) / ld[a];
            double t2 = (b.h[a] - lo[a]) / ld[a];
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            enter = std::max(enter, t1);
            exit = std::min(exit, t2);
            missed = enter > exit;
        }
        if (!missed && enter >= 0.0 && enter < out.distance) {
            out.hit = true;
            out.distance = enter;
        }
    }
    return out;
}

// Counts the rays where a side differs from the exact test; cast(ray, distance) returns whether
// that side hit. Prints the first few, once per run.
template <class Cast>
void CheckEveryRay(benchmark::State& state, const char* side, const std::vector<Ray>& rays, bool& printed, Cast cast) {
    const std::vector<ExactBox> boxes = ExactShelves();
    int disagree = 0;
    int disagreeInside = 0;
    int startInside = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        const Exact want = ExactRay(boxes, rays[i]);
        float distance = 0;
        const bool hit = cast(rays[i], distance);
        startInside += want.startsInside;
        if (hit == want.hit && (!hit || std::abs(double(distance) - want.distance) <= Tolerance)) {
            continue;
        }
        ++disagree;
        disagreeInside += want.startsInside;
        if (!printed && disagree <= 5) {
            std::fprintf(stderr, "%s: ray %zu from (%.4f %.4f %.4f)%s: %s %.6f, exact %s %.6f\n", side, i,
                         double(rays[i].from.x), double(rays[i].from.y), double(rays[i].from.z),
                         want.startsInside ? " inside a shelf" : "", hit ? "hit at" : "miss", double(distance),
                         want.hit ? "hit at" : "miss", want.hit ? want.distance : 0.0);
        }
    }
    printed = true;
    state.counters["disagree"] = disagree;
    state.counters["disagree_starting_inside"] = disagreeInside;
    state.counters["rays_starting_inside"] = startInside;
    state.counters["rays_checked"] = static_cast<double>(rays.size());
}

void BM_Raycast_Engine(benchmark::State& state) {
    engine::World world;
    for (const Shelf& s : StoreShelves()) {
        engine::GameObject* go = world.CreateGameObject("Shelf");
        go->transform()->SetPositionAndRotation(s.position, Yaw(s.yaw));
        go->AddComponent<engine::BoxCollider>()->SetSize(s.size);
    }
    // A few seconds of frames, as in play: Bullet's broadphase settles its tree of still objects.
    world.StepFrames(200, 0.02f);
    const auto rays = Rays();
    static bool printed = false;
    CheckEveryRay(state, "engine", rays, printed, [](const Ray& r, float& distance) {
        engine::RaycastHit hit;
        const bool any = engine::Physics::Raycast(r.from, r.dir, hit, Length);
        distance = hit.distance;
        return any;
    });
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
    static bool printed = false;
    CheckEveryRay(state, "bullet", rays, printed, [&raw](const Ray& r, float& distance) {
        const btVector3 from(r.from.x, r.from.y, r.from.z);
        const btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * Length;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.world.rayTest(from, to, cb);
        distance = cb.m_closestHitFraction * Length;
        return cb.hasHit();
    });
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
