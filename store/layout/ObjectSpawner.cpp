/*
 * Places copies of templates in the world at random points and keeps one list of the started
 * spawners. Start appends a spawner to the list and OnDestroy removes it, with registered_
 * recording whether it is listed. The one-argument SpawnObject picks a point from the spheres and
 * passes it to the three-argument form, which makes, places and parents the copy.
 * GetPlayerClosestSpawner walks the same list, so a spawner can be found only after its Start has
 * run.
 */
#include "store/layout/ObjectSpawner.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "core/PlayerManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ObjectSpawner>("ObjectSpawner")
                              .Field("SpawnColliders", &ObjectSpawner::SpawnColliders)
                              .Field("SaveAreaLeft", &ObjectSpawner::SaveAreaLeft)
                              .Field("SaveAreaRight", &ObjectSpawner::SaveAreaRight);
} // namespace

// The list is built on the first call, so it does not depend on the order in which static objects
// are initialised. It holds plain pointers and owns none of the spawners.
std::vector<ObjectSpawner*>& ObjectSpawner::spawners() {
    static std::vector<ObjectSpawner*> list;
    return list;
}

const std::vector<ObjectSpawner*>& ObjectSpawner::Spawners() { return spawners(); }

// Resetting each flag makes a later OnDestroy of these spawners return at once.
void ObjectSpawner::ClearSpawners() {
    for (ObjectSpawner* s : spawners()) {
        s->registered_ = false;
    }
    spawners().clear();
}

void ObjectSpawner::Start() {
    spawners().push_back(this);
    registered_ = true;
}

void ObjectSpawner::OnDestroy() {
    if (!registered_) {
        return;
    }
    registered_ = false;
    auto& list = spawners();
    // Erasing this way keeps the others in start order, which decides ties and the no-player
    // fallback in GetPlayerClosestSpawner.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

glm::vec3 ObjectSpawner::RandomSpawnPoint() {
    std::vector<engine::SphereCollider*> spheres;
    for (const auto& s : SpawnColliders) {
        if (s) {
            spheres.push_back(s.Get());
        }
    }
    if (spheres.empty()) {
        engine::Log::Warning("ObjectSpawner " + name() + ": no spawn spheres; spawning at the spawner");
        return transform()->position();
    }
    // Relies on the upper bound being exclusive: with three spheres the index must stay within 0
    // to 2.
    engine::SphereCollider* sphere = spheres[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spheres.size())))];
    const engine::Transform* t = sphere->transform();
    // The sphere's world centre and radius, as the collider measures them.
    const glm::vec3 scale = t->lossyScale();
    // The largest absolute axis scale counts, so a radius of 0.5 under scale (1, -3, 2) becomes
    // 1.5.
    const float radius = sphere->radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    // The centre goes through the transform, while the offset is added in world space because
    // radius is already scaled.
    return t->TransformPoint(sphere->center()) + engine::Random::InsideUnitSphere() * radius;
}

engine::GameObject* ObjectSpawner::SpawnObject(engine::Template* prefab) {
    return SpawnObject(prefab, RandomSpawnPoint(), nullptr);
}

engine::GameObject* ObjectSpawner::SpawnObject(engine::Template* prefab, glm::vec3 point, engine::Transform* parent) {
    if (!prefab) {
        engine::Log::Error("ObjectSpawner " + name() + ": no template to spawn");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(prefab);
    if (!copy) {
        return nullptr;
    }
    copy->transform()->SetPosition(point);
    // Passing true keeps the world position just set, which the parent's own transform would
    // otherwise shift.
    copy->transform()->SetParent(parent ? parent : transform(), true);
    return copy;
}

glm::vec3 ObjectSpawner::GetSaveAreaPosition() {
    if (!SaveAreaLeft || !SaveAreaRight) {
        engine::Log::Warning("ObjectSpawner " + name() + ": no safe box; relocating to the spawner");
        return transform()->position();
    }
    const glm::vec3 left = SaveAreaLeft->position();
    const glm::vec3 right = SaveAreaRight->position();
    const float fx = engine::Random::Value();
    const float fy = engine::Random::Value();
    const float fz = engine::Random::Value();
    // Each axis has its own fraction, so the points fill the box and the corners may come in
    // either order: from 4 to 1 with fraction 0.5 gives 2.5.
    return {left.x + fx * (right.x - left.x), left.y + fy * (right.y - left.y), left.z + fz * (right.z - left.z)};
}

ObjectSpawner* ObjectSpawner::GetPlayerClosestSpawner() {
    const auto& list = spawners();
    if (list.empty()) {
        return nullptr;
    }
    PlayerManager* players = PlayerManager::Instance();
    PlayerObject* player = players ? players->PlayerObject() : nullptr;
    if (!player) {
        engine::Log::Warning("ObjectSpawner: no player; taking the first spawner");
        return list.front();
    }
    const glm::vec3 at = player->transform()->position();
    // Strictly nearer replaces, so the first started of equally near spawners stays.
    ObjectSpawner* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (ObjectSpawner* s : list) {
        const float d = glm::distance(at, s->transform()->position());
        // The !best test takes the first spawner whatever its distance, so a list with entries
        // never yields null here.
        if (!best || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace shopfloor
