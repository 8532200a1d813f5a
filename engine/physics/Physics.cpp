#include "engine/physics/Physics.h"

#include "engine/core/Log.h"

namespace engine {

PhysicsScene* Physics::Scene() {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("Physics used with no world");
        return nullptr;
    }
    return &PhysicsScene::Of(*world);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    return scene && scene->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    return scene ? scene->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    return scene ? scene->RaycastNonAlloc(origin, direction, results, maxDistance, layerMask, triggers) : 0;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    return scene ? scene->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

int Physics::OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                                   uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    return scene ? scene->OverlapSphereNonAlloc(center, radius, results, layerMask, triggers) : 0;
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    return scene ? scene->OverlapBox(center, halfExtents, orientation, layerMask, triggers) : std::vector<Collider*>{};
}

int Physics::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                                const glm::quat& orientation, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    return scene ? scene->OverlapBoxNonAlloc(center, halfExtents, orientation, results, layerMask, triggers) : 0;
}

glm::vec3 Physics::gravity() {
    PhysicsScene* scene = Scene();
    return scene ? scene->gravity() : glm::vec3(0.0f);
}
void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsScene* scene = Scene()) {
        scene->SetGravity(g);
    }
}
bool Physics::queriesHitTriggers() {
    PhysicsScene* scene = Scene();
    return scene && scene->queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsScene* scene = Scene()) {
        scene->SetQueriesHitTriggers(value);
    }
}
bool Physics::autoSyncTransforms() {
    PhysicsScene* scene = Scene();
    return scene && scene->autoSyncTransforms();
}
void Physics::SetAutoSyncTransforms(bool value) {
    if (PhysicsScene* scene = Scene()) {
        scene->SetAutoSyncTransforms(value);
    }
}
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsScene* scene = Scene()) {
        scene->IgnoreLayerCollision(layer1, layer2, ignore);
    }
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsScene* scene = Scene();
    return scene && scene->GetIgnoreLayerCollision(layer1, layer2);
}
bool Physics::autoSimulation() {
    PhysicsScene* scene = Scene();
    return scene && scene->autoSimulation();
}
void Physics::SetAutoSimulation(bool value) {
    if (PhysicsScene* scene = Scene()) {
        scene->SetAutoSimulation(value);
    }
}
bool Physics::Simulate(float dt) {
    PhysicsScene* scene = Scene();
    return scene && scene->Simulate(dt);
}
void Physics::SyncTransforms() {
    if (PhysicsScene* scene = Scene()) {
        scene->SyncTransforms();
    }
}

} // namespace engine
