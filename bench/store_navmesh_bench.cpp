// The store's navigation rebuild after a piece is placed, in the shipped start scene with a store
// of 300 pieces, against Recast and Detour alone building the same geometry (the static geometry
// under the store's surface, gathered as the surface gathers it) with the same tile settings and
// the same cuts (every carving obstacle, as a world box). Read ours over raw from the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "bench/navigation_raw_tilecache.h"
#include "bench/store_furniture_scene.h"
#include "engine/core/StaticGeometry.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/shelves/Cupboard.h"

using namespace shopfloor;
using furniture_bench::Layout;
using furniture_bench::ShippedStore;

namespace {

// The store of 300 pieces after one shelving unit was picked up, moved and placed again.
struct Placed {
    ShippedStore scene{Layout{300, 3, 60, true, 0}, true};
    engine::NavMeshSurface* surface = nullptr;

    Placed() {
        if (!scene.error.empty()) {
            return;
        }
        surface = scene.store->navMeshSurface.Get();
        Cupboard* unit = nullptr;
        for (const auto& handle : scene.store->Cupboards()) {
            if ((unit = handle.Get())) {
                break;
            }
        }
        if (!surface || !unit) {
            scene.error = "no navigation surface or no shelving unit";
            return;
        }
        unit->StartMoving(false);
        scene.world->StepFrames(10, engine::Time::fixedDeltaTime);
        unit->SetOnPlace();
        scene.world->StepFrames(2, engine::Time::fixedDeltaTime);
    }
};

// The surface's geometry, gathered as its build gathers it.
engine::TriangleSoup SurfaceGeometry(const engine::NavMeshSurface& surface) {
    engine::TriangleSoup soup;
    std::vector<engine::IStaticGeometry*> parts;
    auto gather = [&](const engine::GameObject& go) {
        parts.clear();
        go.GetComponents(parts);
        for (engine::IStaticGeometry* part : parts) {
            const auto* behaviour = dynamic_cast<const engine::Behaviour*>(part);
            if ((!behaviour || behaviour->enabled()) && part->IsStaticGeometry()) {
                part->AppendWorldTriangles(soup);
            }
        }
        return true;
    };
    if (engine::Transform* top = surface.root.Get()) {
        top->gameObject()->VisitSubtree(false, gather);
    } else {
        engine::World::Current().VisitObjects(false, gather);
    }
    return soup;
}

// Every cutting obstacle as the world box around it (the pieces turn in quarter turns, so the box
// is the obstacle itself).
std::vector<raw_nav::Box> Cuts() {
    std::vector<raw_nav::Box> boxes;
    for (engine::NavMeshObstacle* obstacle : engine::FindObjectsOfType<engine::NavMeshObstacle>(false)) {
        if (!obstacle->isActiveAndEnabled() || !obstacle->carving) {
            continue;
        }
        const glm::mat4& m = obstacle->transform()->localToWorldMatrix();
        glm::vec3 half = obstacle->shape == engine::NavMeshObstacleShape::Box
                             ? obstacle->size * 0.5f
                             : glm::vec3(obstacle->radius, obstacle->height * 0.5f, obstacle->radius);
        glm::vec3 reach(0.0f);
        for (int axis = 0; axis < 3; ++axis) {
            reach += glm::abs(glm::vec3(m[axis])) * half[axis];
        }
        boxes.push_back({glm::vec3(m * glm::vec4(obstacle->center, 1.0f)), 2.0f * reach});
    }
    return boxes;
}

raw_nav::Settings SettingsOf(const engine::NavMeshSurface& surface) {
    raw_nav::Settings s;
    s.cell = surface.cellSize;
    s.cellHeight = surface.cellHeight;
    s.radius = surface.agentRadius;
    s.height = surface.agentHeight;
    s.climb = surface.agentClimb;
    s.slope = surface.agentSlope;
    s.tile = surface.tileSize;
    return s;
}

// Store::UpdateNavmesh as placing calls it. Arg: the surface's build threads (0: one per core,
// as shipped).
void BM_StoreUpdateNavmesh(benchmark::State& state) {
    Placed placed;
    if (!placed.scene.error.empty()) {
        state.SkipWithError(placed.scene.error.c_str());
        return;
    }
    placed.surface->buildThreads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        placed.scene.store->UpdateNavmesh();
    }
    state.counters["tiles"] = placed.surface->tileCount();
    state.counters["polygons"] = placed.surface->polygonCount();
    state.counters["cuts"] = static_cast<double>(Cuts().size());
}
BENCHMARK(BM_StoreUpdateNavmesh)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Detour's tile cache over the same geometry and cuts, one thread; the geometry is gathered once.
void BM_RawTileCacheSameStore(benchmark::State& state) {
    Placed placed;
    if (!placed.scene.error.empty()) {
        state.SkipWithError(placed.scene.error.c_str());
        return;
    }
    const engine::TriangleSoup soup = SurfaceGeometry(*placed.surface);
    const std::vector<int> tris(soup.indices.begin(), soup.indices.end());
    const std::vector<raw_nav::Box> cuts = Cuts();
    int tiles = 0;
    for (auto _ : state) {
        raw_nav::RawTileCache raw;
        raw.s = SettingsOf(*placed.surface);
        raw.Build(soup, tris, cuts);
        tiles = raw.mesh->getParams()->maxTiles;
        benchmark::DoNotOptimize(raw.mesh);
    }
    state.counters["triangles"] = static_cast<double>(tris.size() / 3);
    state.counters["cuts"] = static_cast<double>(cuts.size());
    benchmark::DoNotOptimize(tiles);
}
BENCHMARK(BM_RawTileCacheSameStore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
