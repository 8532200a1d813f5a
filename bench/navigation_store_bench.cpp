// The store's navigation, through our layer and with Recast/Detour alone, on the same scene: a
// 40 m x 40 m floor with 2,000 boxes 0.3-2 m wide and 1.8 m tall (fixed seed), 300 of them
// carving obstacles instead of geometry. Unless told otherwise, every case runs three times with
// all runs shuffled together in this one process, and the output closes with ours over raw for
// each pairing of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticGeometry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "bench/navigation_raw_tilecache.h"

namespace {

using raw_nav::Box;
using raw_nav::RawTileCache;

// These sizes repeat the defaults of raw_nav::Settings, which the raw tile cache builds with,
// while OurStore copies them to the surface. Change both places together, or the two sides build
// different meshes.
constexpr float kCell = 0.1f;
constexpr float kCellHeight = 0.05f;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kClimb = 0.35f;
constexpr float kSlope = 45.0f;
constexpr int kTile = 48;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAgents = 60;


// The store: the floor slab first, then the boxes; the first 300 boxes are the obstacles.
struct StoreLayout {
    std::vector<Box> geometry;
    std::vector<Box> obstacles;
};

// The fixed seed makes repeated calls return the same layout. The benches rely on it: OurStore and
// the raw side call this separately and have to get the same boxes.
StoreLayout MakeStore() {
    StoreLayout store;
    // Centre -0.1 and thickness 0.2 put the slab's top at y = 0. The boxes, 1.8 m tall around 0.9,
    // stand on it, and one centred near an edge can stick out by up to 1 m.
    store.geometry.push_back({{20, -0.1f, 20}, {40, 0.2f, 40}});
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<float> place(0.0f, 40.0f);
    std::uniform_real_distribution<float> width(0.3f, 2.0f);
    for (int i = 0; i < 2000; ++i) {
        // Braced initialisation evaluates left to right, so the four random draws have a fixed
        // order: x, z, width along x, width along z. Plain function arguments would leave that
        // order open.
        const Box box{{place(rng), 0.9f, place(rng)}, {width(rng), 1.8f, width(rng)}};
        (i < 300 ? store.obstacles : store.geometry).push_back(box);
    }
    return store;
}

// The three low bits of a corner's number pick its side on x, y and z: corner 5 is binary 101, so
// +x, -y, +z.
void AppendBox(const Box& box, const glm::mat4& m, engine::TriangleSoup& out) {
    const glm::vec3 h = box.size * 0.5f;
    glm::vec3 v[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local = box.center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        v[i] = glm::vec3(m * glm::vec4(local, 1.0f));
    }
    // The corners go round a face in order, so its two triangles share a diagonal and a box gives
    // 12 triangles. The normals point inwards: the top face 2, 3, 7, 6 gets one along -y, which
    // WalkableAreas accepts because it takes the absolute value.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        out.Add(v[f[0]], v[f[1]], v[f[2]]);
        out.Add(v[f[0]], v[f[2]], v[f[3]]);
    }
}

// Static boxes standing in for the physics colliders.
class BoxGeometry : public engine::Behaviour, public engine::IStaticGeometry {
public:
    // In the object's local space; AppendWorldTriangles applies the transform.
    std::vector<Box> boxes;
    bool IsStaticGeometry() const override { return true; }
    void AppendWorldTriangles(engine::TriangleSoup& out) const override {
        for (const Box& box : boxes) {
            AppendBox(box, transform()->localToWorldMatrix(), out);
        }
    }
};

engine::TriangleSoup SoupOf(const std::vector<Box>& boxes) {
    engine::TriangleSoup soup;
    for (const Box& box : boxes) {
        AppendBox(box, glm::mat4(1.0f), soup);
    }
    return soup;
}

// Recast takes signed indices. The order stays the soup's own, which both raw builds need to match
// a triangle with its area.
std::vector<int> Indices(const engine::TriangleSoup& soup) {
    return std::vector<int>(soup.indices.begin(), soup.indices.end());
}


// ---- Our layer ----------------------------------------------------------------------------

struct OurStore {
    engine::World world;
    engine::NavMeshSurface* surface = nullptr;
    std::vector<engine::GameObject*> obstacles;

    // Sets up the scene but does not build the mesh. The caller has to run BuildNavMesh before it
    // picks points with FarPairs or FarthestCompletePairs.
    explicit OurStore(int threads = 0) {
        engine::Log::SetStderr(false);
        const StoreLayout layout = MakeStore();
        world.CreateGameObject("Store")->AddComponent<BoxGeometry>()->boxes = layout.geometry;
        for (const Box& box : layout.obstacles) {
            auto* go = world.CreateGameObject("Obstacle");
            // The object sits at floor level and the obstacle's centre 0.9 above it, which puts
            // the carved box where the layout has it.
            go->transform()->SetPosition({box.center.x, 0.0f, box.center.z});
            auto* obstacle = go->AddComponent<engine::NavMeshObstacle>();
            obstacle->center = {0, 0.9f, 0};
            obstacle->size = box.size;
            obstacles.push_back(go);
        }
        surface = world.CreateGameObject("Surface")->AddComponent<engine::NavMeshSurface>();
        surface->agentRadius = kRadius;
        surface->agentHeight = kHeight;
        surface->agentClimb = kClimb;
        surface->agentSlope = kSlope;
        surface->cellSize = kCell;
        surface->cellHeight = kCellHeight;
        surface->tileSize = kTile;
        surface->buildThreads = threads;
    }
};

// Pairs of mesh points (on the floor or on the boxes) at least minDistance apart, the same for
// every run; with `complete`, only pairs joined by a complete path.
std::vector<std::pair<glm::vec3, glm::vec3>> FarPairs(int count, float minDistance, bool complete) {
    // Draws random points until enough pairs pass. When the tries run out first, the result holds
    // fewer than count, so callers check its size. The fixed seed gives the same pairs on the same
    // mesh.
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> place(1.0f, 39.0f);
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    engine::NavMeshPath path;
    for (int tries = 0; tries < 200000 && static_cast<int>(pairs.size()) < count; ++tries) {
        glm::vec3 a;
        glm::vec3 b;
        // The height 0.9 lies midway between the floor at 0 and the box tops at 1.8, so a point
        // can land on either within the range of 1. The distance test uses the mesh points a and
        // b, not the random ones.
        if (!engine::NavMesh::SamplePosition({place(rng), 0.9f, place(rng)}, 1.0f, a) ||
            !engine::NavMesh::SamplePosition({place(rng), 0.9f, place(rng)}, 1.0f, b) ||
            glm::distance(a, b) < minDistance) {
            continue;
        }
        if (!complete ||
            (engine::NavMesh::CalculatePath(a, b, path) && path.status() == engine::NavMeshPathStatus::PathComplete)) {
            pairs.emplace_back(a, b);
        }
    }
    return pairs;
}

// The farthest apart of the complete pairs among `tries` random pairs of mesh points: in this
// crowded store no complete path spans 30 m, so "across the store" is as far as paths go.
std::vector<std::pair<glm::vec3, glm::vec3>> FarthestCompletePairs(int count, int tries = 20000) {
    // Gathers the pairs that a complete path joins, sorts them by straight distance and keeps the
    // first count. The 8 m test stands before the path search, so near pairs cost no search. The
    // result can be shorter than count, or empty.
    std::mt19937 rng(11u);
    std::uniform_real_distribution<float> place(1.0f, 39.0f);
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    engine::NavMeshPath path;
    for (int i = 0; i < tries; ++i) {
        glm::vec3 a;
        glm::vec3 b;
        if (engine::NavMesh::SamplePosition({place(rng), 0.9f, place(rng)}, 1.0f, a) &&
            engine::NavMesh::SamplePosition({place(rng), 0.9f, place(rng)}, 1.0f, b) && glm::distance(a, b) >= 8.0f &&
            engine::NavMesh::CalculatePath(a, b, path) && path.status() == engine::NavMeshPathStatus::PathComplete) {
            pairs.emplace_back(a, b);
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
        return glm::distance(x.first, x.second) > glm::distance(y.first, y.second);
    });
    if (pairs.size() > static_cast<size_t>(count)) {
        pairs.resize(static_cast<size_t>(count));
    }
    return pairs;
}

// ---- Recast and Detour alone ------------------------------------------------------------------

// The classic single mesh: the whole store in one go, regions by watershed, with detail mesh.
void RawSoloBuild(const engine::TriangleSoup& soup, const std::vector<int>& tris) {
    // Goes from voxels to polygons, then creates a Detour mesh and frees it. The frees are inside
    // the call, so the bench times them too.
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = kCell;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = kSlope;
    // The same rounding as in RawTileCache::Build: 36 cells of height, 7 of climb and 3 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(kHeight / kCellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(kClimb / kCellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(kRadius / kCell));
    // Given in cells: 12 m at 0.1 m a cell is 120.
    cfg.maxEdgeLen = static_cast<int>(12.0f / kCell);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes count cells: 64 cells are 0.64 square metres and 400 are 4.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = kCell * 6.0f;
    cfg.detailSampleMaxError = kCellHeight;
    const float* verts = &soup.vertices[0].x;
    const int nv = static_cast<int>(soup.vertices.size());
    const int nt = static_cast<int>(tris.size() / 3);
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    const std::vector<unsigned char> areas = raw_nav::WalkableAreas(soup, kSlope);
    rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The watershed grows regions from the distance field, so the field has to come first, and
    // after the erosion, which changes the walkable area it measures.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    // rcBuildPolyMesh leaves the flags at 0, and Detour's filter passes over a polygon without
    // flags, so the walkable ones get flag 1 here.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    }
    // params only borrows the arrays of pmesh and dmesh, so both have to live until
    // dtCreateNavMeshData has copied them into data.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = kHeight;
    params.walkableRadius = kRadius;
    params.walkableClimb = kClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtCreateNavMeshData(&params, &data, &size);
    dtNavMesh* mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands data to the mesh, which releases it in dtFreeNavMesh.
    mesh->init(data, size, DT_TILE_FREE_DATA);
    benchmark::DoNotOptimize(mesh);
    dtFreeNavMesh(mesh);
    rcFreePolyMeshDetail(dmesh);
    rcFreePolyMesh(pmesh);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
}

// The rule our agents follow, so both sides do the same work. Walking, an agent avoids the
// others and is pushed apart from them. Within the arrival range of the end of its walk it heads
// straight for it, neither avoiding nor pushed. Within the standing range, inside its stopping
// distance or without a path it stands: it looks at no one, and inside the stopping distance it
// has no speed either.
constexpr float kArrivalRange = 2.0f;
constexpr float kStandingRange = 0.1f;
constexpr float kStoppingDistance = 0.0f; // our agents' default, which the bench keeps

enum class CrowdMode { Walking, Arriving, Standing };

struct AgentMode {
    CrowdMode mode = CrowdMode::Walking;
    bool braking = false; // inside the stopping distance

    // Lets the crowd bench update an agent's parameters only when its mode or its braking has
    // changed.
    bool operator==(const AgentMode&) const = default;
};

dtCrowdAgentParams CrowdParams(float speed, AgentMode mode) {
    dtCrowdAgentParams p{};
    p.radius = kRadius;
    p.height = kHeight;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = mode.braking ? 0.0f : speed;
    // A range of 0 gives a standing agent no neighbours to look at; the others look 0.3 x 12 = 3.6
    // m around them.
    p.collisionQueryRange = mode.mode == CrowdMode::Standing ? 0.0f : kRadius * 12.0f;
    p.pathOptimizationRange = kRadius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (mode.mode == CrowdMode::Walking) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    }
    // Picks the avoidance set that BM_Crowd60_Raw stores under index 2; the two numbers have to
    // agree.
    p.obstacleAvoidanceType = 2;
    return p;
}

// The agent's mode for the coming update, from its corners as the last update left them (none
// are fresh right after a new goal).
AgentMode ModeOf(const dtCrowdAgent& ag, bool cornersFresh) {
    const unsigned char state = ag.targetState;
    const bool hasTarget = state != DT_CROWDAGENT_TARGET_NONE;
    // A goal still waiting for its path counts as having one, so that agent walks. A failed goal
    // makes it stand.
    const bool hasPath = hasTarget && state != DT_CROWDAGENT_TARGET_FAILED;
    const bool pending = state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    bool braking = false;
    bool arriving = false;
    bool standing = !hasPath;
    // Right after a new goal the corners still belong to the old one. Using them would make an
    // agent at the end of its last leg stand or arrive when it should set off.
    if (hasTarget && cornersFresh) {
        // The crowd drops a corner within a centimetre, so one standing on its end has none left.
        const bool atEnd = ag.ncorners == 0 && !pending;
        // The crowd keeps just the next few corners. Until the last of them carries the end flag,
        // the distance left is unknown and an agent with a path stays walking.
        if (atEnd || (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))) {
            float left = 0.0f;
            const float* at = ag.npos;
            // Measures along the corners rather than straight. If the first is 1.2 m away and the
            // end 0.5 m past it, left is 1.7: within 2.0 but beyond 0.1, so the agent is arriving.
            for (int i = 0; i < ag.ncorners; ++i) {
                left += dtVdist(at, &ag.cornerVerts[i * 3]);
                at = &ag.cornerVerts[i * 3];
            }
            if (ag.ncorners == 0) {
                left += dtVdist(at, ag.targetPos);
            }
            // With a stopping distance of 0, this needs left to be exactly 0.
            braking = left <= kStoppingDistance;
            arriving = left <= kArrivalRange;
            standing = standing || braking || left <= kStandingRange;
        }
    }
    // Standing wins over arriving, since an agent within 0.1 m of the end is within 2 m as well.
    return {standing ? CrowdMode::Standing : arriving ? CrowdMode::Arriving : CrowdMode::Walking, braking};
}

// Path ends, each pair joined by a complete path: Arg 0, across the store (the farthest apart
// such pairs found); Arg 1, at least 8 m apart.
std::vector<std::pair<glm::vec3, glm::vec3>> PathEnds(const benchmark::State& state) {
    return state.range(0) == 0 ? FarthestCompletePairs(64) : FarPairs(64, 8.0f, true);
}

// How far apart the ends are, straight and along our paths, for reading the timings.
void CountSpan(benchmark::State& state, const std::vector<std::pair<glm::vec3, glm::vec3>>& pairs) {
    // Needs at least one pair, because the sums are divided by their number; the callers leave
    // first when there is none. A pair whose path fails adds nothing to the walked length but
    // still counts in the mean.
    double straight = 0;
    double along = 0;
    engine::NavMeshPath path;
    for (const auto& [from, to] : pairs) {
        straight += glm::distance(from, to);
        if (engine::NavMesh::CalculatePath(from, to, path)) {
            along += path.Length();
        }
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["metres_apart"] = straight / static_cast<double>(pairs.size());
    state.counters["metres_walked"] = along / static_cast<double>(pairs.size());
}

// ---- Benchmarks -----------------------------------------------------------------------------

void BM_Build_RawRecastSoloMesh_1Thread(benchmark::State& state) {
    // Takes the geometry alone, without the 300 carving boxes, so it does less than the tile cache
    // bench and has no entry in kPairings.
    const engine::TriangleSoup soup = SoupOf(MakeStore().geometry);
    const std::vector<int> tris = Indices(soup);
    for (auto _ : state) {
        RawSoloBuild(soup, tris);
    }
}
BENCHMARK(BM_Build_RawRecastSoloMesh_1Thread)->Unit(benchmark::kMillisecond);

void BM_Build_RawTileCacheWithObstacles_1Thread(benchmark::State& state) {
    const StoreLayout layout = MakeStore();
    const engine::TriangleSoup soup = SoupOf(layout.geometry);
    const std::vector<int> tris = Indices(soup);
    for (auto _ : state) {
        // Build runs once per object, so an iteration makes a new one. Carving the 300 boxes and
        // destroying the object are timed with it.
        RawTileCache raw;
        raw.Build(soup, tris, layout.obstacles);
        benchmark::DoNotOptimize(raw.mesh);
    }
}
BENCHMARK(BM_Build_RawTileCacheWithObstacles_1Thread)->Unit(benchmark::kMillisecond);

void BM_Build_OurSurface(benchmark::State& state) {
    // The scene is set up once, outside the loop, and the same surface is built again in each
    // iteration.
    OurStore store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!store.surface->BuildNavMesh()) {
            state.SkipWithError("build failed");
        }
    }
    state.counters["tiles"] = store.surface->tileCount();
    state.counters["polygons"] = store.surface->polygonCount();
}
// ArgName shapes the run's name: Arg(1) becomes BM_Build_OurSurface/threads:1, which kPairings
// looks up. Arg(0) passes the same value as OurStore's default.
BENCHMARK(BM_Build_OurSurface)->ArgName("threads")->Arg(1)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ObstacleMoved_RawTileCache(benchmark::State& state) {
    const StoreLayout layout = MakeStore();
    const engine::TriangleSoup soup = SoupOf(layout.geometry);
    RawTileCache raw;
    raw.Build(soup, Indices(soup), layout.obstacles);
    // The shift changes sign after a move, so the box swings between two places half a metre apart
    // and does not wander off.
    float shift = 0.5f;
    int rebuilt = 0;
    for (auto _ : state) {
        // This only queues the removal, and UpdateUntilDone works it off together with the new
        // box. It has to come before AddObstacle, which writes the new reference over the old one.
        if (dtStatusFailed(raw.cache->removeObstacle(raw.obstacles[0]))) {
            state.SkipWithError("obstacle not removed");
            break;
        }
        raw.boxes[0].center.x += shift;
        shift = -shift;
        raw.AddObstacle(0);
        rebuilt += raw.UpdateUntilDone();
    }
    // The average number of update calls for one move.
    state.counters["updateCalls"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ObstacleMoved_RawTileCache)->Unit(benchmark::kMillisecond);

void BM_ObstacleMoved_OurSurface(benchmark::State& state) {
    OurStore store;
    store.surface->BuildNavMesh();
    engine::Transform* moved = store.obstacles[0]->transform();
    // One step before the loop keeps the obstacles' first carve out of the measure.
    store.world.Step(kFrame);
    float shift = 0.5f;
    for (auto _ : state) {
        moved->SetPosition(moved->position() + glm::vec3(shift, 0, 0));
        shift = -shift;
        store.world.Step(kFrame);
    }
}
BENCHMARK(BM_ObstacleMoved_OurSurface)->Unit(benchmark::kMillisecond);

void BM_Path_Raw(benchmark::State& state) {
    // Our mesh is built here only to pick the path ends, so that both path benches run over the
    // same pairs. The timed queries go to the raw mesh.
    OurStore store;
    store.surface->BuildNavMesh();
    const auto pairs = PathEnds(state);
    if (pairs.empty()) {
        state.SkipWithError("no connected points");
        return;
    }
    CountSpan(state, pairs);
    const StoreLayout layout = MakeStore();
    const engine::TriangleSoup soup = SoupOf(layout.geometry);
    RawTileCache raw;
    raw.Build(soup, Indices(soup), layout.obstacles);
    // Matches the flag that WalkableFlags gives to walkable polygons.
    raw.filter.setIncludeFlags(1);
    const float ext[3] = {0.6f, kHeight, 0.6f};
    std::vector<dtPolyRef> polys(4096);
    // findStraightPath may return n + 2 corners and n is at most 4096, so this holds 4098 points
    // of three floats.
    std::vector<float> straight(4098 * 3);
    size_t i = 0;
    int complete = 0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[i++ % pairs.size()];
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float start[3];
        float end[3];
        raw.query->findNearestPoly(&from.x, ext, &raw.filter, &startRef, start);
        raw.query->findNearestPoly(&to.x, ext, &raw.filter, &endRef, end);
        int n = 0;
        raw.query->findPath(startRef, endRef, start, end, &raw.filter, polys.data(), &n, 4096);
        int corners = 0;
        if (n > 0) {
            raw.query->findStraightPath(start, end, polys.data(), n, straight.data(), nullptr, nullptr, &corners, n + 2);
        }
        // findPath can stop short of the goal and still return polygons, so a path counts as
        // complete only when its last polygon is the goal's. If no polygon lies near an end, n
        // stays 0 and the path counts as incomplete.
        complete += n > 0 && polys[static_cast<size_t>(n - 1)] == endRef;
        benchmark::DoNotOptimize(corners);
    }
    // Averaged over the iterations: 1 means that all paths reached their goal.
    state.counters["complete"] = benchmark::Counter(complete, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Path_Raw)->ArgName("near")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Path_Ours(benchmark::State& state) {
    OurStore store;
    store.surface->BuildNavMesh();
    const auto pairs = PathEnds(state);
    if (pairs.empty()) {
        state.SkipWithError("no connected points");
        return;
    }
    CountSpan(state, pairs);
    engine::NavMeshPath path;
    size_t i = 0;
    // Counts by the status of our path, where the raw bench compares the last polygon, so the two
    // counters can be read side by side.
    int complete = 0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[i++ % pairs.size()];
        engine::NavMesh::CalculatePath(from, to, path);
        complete += path.status() == engine::NavMeshPathStatus::PathComplete;
    }
    state.counters["complete"] = benchmark::Counter(complete, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Path_Ours)->ArgName("near")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 60 agents walking back and forth between far points; one frame per iteration.
constexpr int kLegFrames = 600;

void BM_Crowd60_Raw(benchmark::State& state) {
    // As in BM_Path_Raw, our mesh serves only to choose the points, so both crowds walk the same
    // pairs.
    OurStore store;
    store.surface->BuildNavMesh();
    const auto pairs = FarPairs(kAgents, 8.0f, true);
    if (pairs.size() < static_cast<size_t>(kAgents)) {
        state.SkipWithError("too few connected points");
        return;
    }
    const StoreLayout layout = MakeStore();
    const engine::TriangleSoup soup = SoupOf(layout.geometry);
    RawTileCache raw;
    raw.Build(soup, Indices(soup), layout.obstacles);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(256, 1.0f, raw.mesh);
    // Starts from a copy of set 0, changes four values and stores the result as set 2, the one
    // CrowdParams names.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(2, &avoid);
    // The agents use filter 0, as CrowdParams leaves their filter index at zero.
    crowd->getEditableFilter(0)->setIncludeFlags(1);
    // The agents start out walking, which is also what modes is filled with, so the first
    // comparison in the loop is against what the crowd really has.
    const dtCrowdAgentParams params = CrowdParams(3.5f, AgentMode{});
    std::vector<AgentMode> modes(kAgents);
    bool cornersFresh = false; // a new goal's corners come with the next update
    const float ext[3] = {0.6f, kHeight, 0.6f};
    auto send = [&](bool out) {
        cornersFresh = false;
        // The loop's number serves as the agent's index. That works because a new crowd hands out
        // its slots from 0 upwards, so agent a keeps pairs[a].
        for (int a = 0; a < kAgents; ++a) {
            const glm::vec3& goal = out ? pairs[static_cast<size_t>(a)].second : pairs[static_cast<size_t>(a)].first;
            dtPolyRef ref = 0;
            float nearest[3];
            raw.query->findNearestPoly(&goal.x, ext, &raw.filter, &ref, nearest);
            crowd->requestMoveTarget(a, ref, nearest);
        }
    };
    for (int a = 0; a < kAgents; ++a) {
        crowd->addAgent(&pairs[static_cast<size_t>(a)].first.x, &params);
    }
    send(true);
    int frame = 0;
    bool out = true;
    double arrivingFrames = 0;
    double standingFrames = 0;
    for (auto _ : state) {
        for (int a = 0; a < kAgents; ++a) {
            // The mode comes from the corners of the last update and has to be set before the next
            // one. This work is part of the timed frame.
            const AgentMode now = ModeOf(*crowd->getAgent(a), cornersFresh);
            arrivingFrames += now.mode == CrowdMode::Arriving;
            standingFrames += now.mode == CrowdMode::Standing;
            if (now != modes[static_cast<size_t>(a)]) {
                modes[static_cast<size_t>(a)] = now;
                const dtCrowdAgentParams changed = CrowdParams(3.5f, now);
                crowd->updateAgentParameters(a, &changed);
            }
        }
        crowd->update(kFrame, nullptr);
        cornersFresh = true;
        // What a game reads back each frame: position and velocity.
        for (int a = 0; a < kAgents; ++a) {
            benchmark::DoNotOptimize(crowd->getAgent(a)->npos[0]);
        }
        // A leg of 600 frames at 1/60 s lasts 10 s, enough for 35 m at 3.5 m/s. Sending the agents
        // back is kept out of the timing.
        if (++frame % kLegFrames == 0) {
            state.PauseTiming();
            out = !out;
            send(out);
            state.ResumeTiming();
        }
    }
    // The shares of agent frames spent arriving and standing, both without avoidance.
    const double agentFrames = static_cast<double>(state.iterations()) * kAgents;
    state.counters["arriving"] = arrivingFrames / agentFrames;
    state.counters["standing"] = standingFrames / agentFrames;
    // The crowd works on raw.mesh, so it has to be freed before raw goes out of scope.
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_Crowd60_Raw)->Unit(benchmark::kMicrosecond);

void BM_Crowd60_Ours(benchmark::State& state) {
    OurStore store;
    store.surface->BuildNavMesh();
    const auto pairs = FarPairs(kAgents, 8.0f, true);
    if (pairs.size() < static_cast<size_t>(kAgents)) {
        state.SkipWithError("too few connected points");
        return;
    }
    std::vector<engine::NavMeshAgent*> agents;
    for (int a = 0; a < kAgents; ++a) {
        auto* go = store.world.CreateGameObject("Client");
        go->transform()->SetPosition(pairs[static_cast<size_t>(a)].first);
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        // Speed is not set here, so the 3.5 given to the raw crowd has to follow the component's
        // default for the two to be comparable.
        agent->radius = kRadius;
        agent->height = kHeight;
        agent->avoidance = engine::AvoidanceQuality::Good;
        agents.push_back(agent);
    }
    auto send = [&](bool out) {
        for (int a = 0; a < kAgents; ++a) {
            agents[static_cast<size_t>(a)]->SetDestination(out ? pairs[static_cast<size_t>(a)].second
                                                                : pairs[static_cast<size_t>(a)].first);
        }
    };
    send(true);
    store.world.Step(kFrame); // settle the obstacles' first carve outside the measure
    int frame = 0;
    bool out = true;
    for (auto _ : state) {
        store.world.Step(kFrame);
        // The goals change after as many timed frames as in the raw bench, also with the timing
        // paused.
        if (++frame % kLegFrames == 0) {
            state.PauseTiming();
            out = !out;
            send(out);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Crowd60_Ours)->Unit(benchmark::kMicrosecond);

// Ours against raw, each ratio from the runs of this one process.
struct Pairing {
    const char* what;
    // ours and raw have to match the names that ReportRuns puts together, arguments included. With
    // a name that matches no run, Finalize leaves the row out.
    const char* ours;
    const char* raw;
};
constexpr Pairing kPairings[] = {
    {"build, one thread", "BM_Build_OurSurface/threads:1", "BM_Build_RawTileCacheWithObstacles_1Thread"},
    {"obstacle moved", "BM_ObstacleMoved_OurSurface", "BM_ObstacleMoved_RawTileCache"},
    {"path across the store", "BM_Path_Ours/near:0", "BM_Path_Raw/near:0"},
    {"path of 8 m or more", "BM_Path_Ours/near:1", "BM_Path_Raw/near:1"},
    {"crowd of 60", "BM_Crowd60_Ours", "BM_Crowd60_Raw"},
};

// The console's table, then ours over raw for each pairing both of whose sides ran, from the mean
// seconds per iteration over the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual table; the loop below only collects.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and median as
            // runs. Counting those would weigh the same measurements twice.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            // Builds the key from the function's name and its arguments alone, such as
            // BM_Path_Ours/near:0, so that the repetitions of a case add up under one entry.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            Mean& m = seconds_[name];
            // The accumulated time is in seconds whatever unit a bench displays, so 2 s over 100
            // iterations adds 0.02.
            m.sum += run.real_accumulated_time / static_cast<double>(run.iterations);
            ++m.count;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Pairing& p : kPairings) {
            const auto ours = seconds_.find(p.ours);
            const auto raw = seconds_.find(p.raw);
            // A filter on the command line can leave one side of a pairing without runs, and then
            // there is no ratio to print.
            if (ours == seconds_.end() || raw == seconds_.end()) {
                continue;
            }
            // Our mean divided by the raw one: 0.03 s against 0.02 s prints 1.50, so above 1 ours
            // is the slower.
            std::printf("ours/raw %-24s %6.2f  (%d+%d runs)\n", p.what, ours->second.Value() / raw->second.Value(),
                        ours->second.count, raw->second.count);
        }
    }

private:
    struct Mean {
        double sum = 0;
        int count = 0;
        // count is at least 1 here, because ReportRuns creates an entry and counts a run into it
        // in one go.
        double Value() const { return sum / count; }
    };
    std::map<std::string, Mean> seconds_;
};

bool HasFlag(int argc, char** argv, const std::string& flag) {
    for (int i = 1; i < argc; ++i) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: --benchmark_repetitions=5 counts as having --benchmark_repetitions.
        if (std::string(argv[i]).rfind(flag, 0) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Unless told otherwise, three repetitions of every case shuffled together, so that raw and ours
// meet the same load on the machine.
int main(int argc, char** argv) {
    // args points into these strings, so they have to outlive it, and both are added before a
    // pointer is taken because growing the vector could move them.
    std::vector<std::string> extra;
    if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving")) {
        extra.emplace_back("--benchmark_enable_random_interleaving=true");
    }
    if (!HasFlag(argc, argv, "--benchmark_repetitions")) {
        extra.emplace_back("--benchmark_repetitions=3");
    }
    std::vector<char*> args(argv, argv + argc);
    for (std::string& flag : extra) {
        args.push_back(flag.data());
    }
    // Taken before the null is added, so the terminator that ends an argument list is not counted
    // as an argument.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize removes the flags it knows and lowers count, so what is left beyond the program's
    // name is unknown and ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
