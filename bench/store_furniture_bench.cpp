// Furniture in a large store, in the shipped start scene: one physics step (and one whole frame)
// while a shelving unit is moved through a store of 300 pieces, and the world build's restore of a
// save of 200 pieces with stocked shelves and 100 cardboxes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <unordered_set>

#include <glm/gtc/quaternion.hpp>

#include "bench/store_furniture_scene.h"
#include "engine/core/Transform.h"
#include "store/InteractionSystem.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/shelves/Cupboard.h"

using namespace shopfloor;
using furniture_bench::Layout;
using furniture_bench::ShippedStore;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A store of 300 pieces, one shelving unit in the middle of it picked up for moving: the player
// stands near the middle looking a little down, so the unit follows the aim along the floor
// through the other pieces.
struct Moving {
    ShippedStore scene;
    Furniture* piece = nullptr;
    FixedReferencedPosition* follower = nullptr;
    engine::Transform* body = nullptr;
    float yaw = 0.0f;

    // pickUp false: the unit stays where it stands, for the store's own step.
    Moving(bool stocked, bool pickUp) : scene(Layout{300, 3, 60, stocked, 0}, true) {
        if (!scene.error.empty()) {
            return;
        }
        PlayerObject* player = scene.Player();
        if (!player) {
            scene.error = "no player";
            return;
        }
        body = player->transform();
        body->SetPositionAndRotation({0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
        if (engine::Transform* camera = player->CameraTransform()) {
            camera->SetLocalEulerAngles({25.0f, 0.0f, 0.0f});
        }
        engine::Physics::SyncTransforms();
        // The unit nearest the player.
        float best = 1e9f;
        for (const auto& handle : scene.store->Cupboards()) {
            Cupboard* unit = handle.Get();
            if (!unit) {
                continue;
            }
            const glm::vec3 p = unit->transform()->position();
            if (const float d = glm::dot(p, p); d < best) {
                best = d;
                piece = unit;
            }
        }
        if (!piece) {
            scene.error = "no shelving unit was restored";
            return;
        }
        if (!pickUp) {
            return;
        }
        piece->StartMoving(false);
        follower = piece->GetComponent<FixedReferencedPosition>();
        if (!follower || !piece->checkingStay) {
            scene.error = "the unit did not go into placement mode";
            return;
        }
        scene.world->StepFrames(5, engine::Time::fixedDeltaTime);
    }

    // The player turns a little: the aim, and the unit with it, sweeps a circle through the store.
    void Turn() {
        yaw = std::fmod(yaw + 2.0f, 360.0f);
        body->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    }
};

void Count(benchmark::State& state, const Moving& m, int cannotPlace) {
    state.counters["pieces"] = m.scene.LivePieces();
    state.counters["cannot place"] = benchmark::Counter(cannotPlace, benchmark::Counter::kAvgIterations);
}

// One fixed physics step of placement mode: the transforms synced to the physics, the moving
// piece's per-step tests (surface rays, zone test), the physics step with its trigger overlaps and
// their callbacks. The follower's move between steps is outside the timing. Arg: shelves stocked.
void BM_PlacementPhysicsStep(benchmark::State& state) {
    Moving m(state.range(0) != 0, true);
    if (!m.scene.error.empty()) {
        state.SkipWithError(m.scene.error.c_str());
        return;
    }
    engine::Physics::SetAutoSimulation(false);
    const float dt = engine::Time::fixedDeltaTime;
    int cannotPlace = 0;
    for (auto _ : state) {
        m.Turn();
        m.follower->UpdatePos();
        const Clock::time_point start = Clock::now();
        engine::Physics::SyncTransforms();
        m.piece->FixedUpdate();
        engine::Physics::Simulate(dt);
        state.SetIterationTime(Seconds(start, Clock::now()));
        cannotPlace += m.piece->canPlace ? 0 : 1;
    }
    engine::Physics::SetAutoSimulation(true);
    Count(state, m, cannotPlace);
}
BENCHMARK(BM_PlacementPhysicsStep)->ArgName("stocked")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same store's physics step with nothing moving, to read the placement's share against.
void BM_StorePhysicsStep(benchmark::State& state) {
    Moving m(state.range(0) != 0, false);
    if (!m.scene.error.empty()) {
        state.SkipWithError(m.scene.error.c_str());
        return;
    }
    engine::Physics::SetAutoSimulation(false);
    const float dt = engine::Time::fixedDeltaTime;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        engine::Physics::SyncTransforms();
        engine::Physics::Simulate(dt);
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    engine::Physics::SetAutoSimulation(true);
    Count(state, m, 0);
}
BENCHMARK(BM_StorePhysicsStep)->ArgName("stocked")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole frame of a fixed step's length with the unit moving, every manager and the HUD
// running, for the record.
void BM_PlacementFrame(benchmark::State& state) {
    Moving m(state.range(0) != 0, true);
    if (!m.scene.error.empty()) {
        state.SkipWithError(m.scene.error.c_str());
        return;
    }
    const float dt = engine::Time::fixedDeltaTime;
    int cannotPlace = 0;
    for (auto _ : state) {
        m.Turn();
        m.scene.world->Step(dt);
        cannotPlace += m.piece->canPlace ? 0 : 1;
    }
    Count(state, m, cannotPlace);
}
BENCHMARK(BM_PlacementFrame)->ArgName("stocked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The restore of a save of 200 pieces (about a third shelving units, every shelf holding a full
// product line; the rest decorations, 60 of them on the walls) and 100 cardboxes (half product,
// half furniture): the world build's furniture step, its cardbox step (with its scripted physics
// steps) and its navigation rebuild, each with the physics sync of the frame that follows it, timed
// together; each part is a counter, in milliseconds. What
// one restore brought is destroyed outside the timing before the next.
void BM_RestoreSave(benchmark::State& state) {
    ShippedStore scene(Layout{200, 3, 60, true, 100, -1.0f}, false);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // The scene's own pieces and boxes stay; everything a restore brings goes again.
    std::unordered_set<const engine::Object*> own;
    for (Furniture* piece : engine::FindObjectsOfType<Furniture>(true)) {
        own.insert(piece->gameObject());
    }
    for (CardboxGeneral* box : engine::FindObjectsOfType<CardboxGeneral>(true)) {
        own.insert(box->gameObject());
    }
    const furniture_bench::Saved saved = furniture_bench::CountSaved(*scene.saver);
    FurnitureManager* furniture = FurnitureManager::Instance();
    Environment* environment = Environment::Instance();
    double furnitureSeconds = 0;
    double boxSeconds = 0;
    double navSeconds = 0;
    int restoredPieces = 0;
    int restoredBoxes = 0;
    for (auto _ : state) {
        // The world build runs its steps a frame apart, and each frame begins by bringing the
        // physics up to where the objects were put: the sync after a step counts as its own.
        const Clock::time_point start = Clock::now();
        furniture->SpawnInitialFurniture();
        engine::Physics::SyncTransforms();
        const Clock::time_point piecesDone = Clock::now();
        environment->LoadCardboxes();
        engine::Physics::SyncTransforms();
        const Clock::time_point boxesDone = Clock::now();
        scene.store->UpdateNavmesh();
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(Seconds(start, end));
        furnitureSeconds += Seconds(start, piecesDone);
        boxSeconds += Seconds(piecesDone, boxesDone);
        navSeconds += Seconds(boxesDone, end);

        restoredPieces = 0;
        restoredBoxes = 0;
        for (Furniture* piece : engine::FindObjectsOfType<Furniture>(true)) {
            if (!own.count(piece->gameObject())) {
                ++restoredPieces;
                engine::Destroy(piece->gameObject());
            }
        }
        for (CardboxGeneral* box : engine::FindObjectsOfType<CardboxGeneral>(true)) {
            if (!own.count(box->gameObject())) {
                ++restoredBoxes;
                engine::Destroy(box->gameObject());
            }
        }
        scene.world->Step(1.0f / 60.0f);
        const furniture_bench::Saved now = furniture_bench::CountSaved(*scene.saver);
        if (now.Pieces() != saved.Pieces() || now.cardboxes != saved.cardboxes) {
            state.SkipWithError("the save changed between restores");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["pieces"] = restoredPieces;
    state.counters["boxes"] = restoredBoxes;
    state.counters["furniture_ms"] = 1000.0 * furnitureSeconds / n;
    state.counters["cardboxes_ms"] = 1000.0 * boxSeconds / n;
    state.counters["navmesh_ms"] = 1000.0 * navSeconds / n;
}
BENCHMARK(BM_RestoreSave)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
