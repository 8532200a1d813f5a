/*
 * Forwards static calls from game code to a PhysicsScene. Calls about a pair of colliders take the
 * scene from the colliders' own world, so they work whichever world is current; the rest go
 * through Scene(), which uses the current world. When no scene can be had, the calls do nothing or
 * return a neutral value such as false, zero or an empty list, so callers need no check of their
 * own.
 */
#include "engine/physics/Physics.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// The scene both colliders live in; null (one log line) when they cannot be paired.
PhysicsScene* PairScene(const char* what, const Collider* a, const Collider* b) {
    // Has to come first: the checks below read both game objects, which needs two live colliders.
    if (!IsLive(a) || !IsLive(b)) {
        Log::Error(std::string("Physics ") + what + ": a collider is missing or destroyed");
        return nullptr;
    }
    if (a == b) {
        Log::Error(std::string("Physics ") + what + ": a collider never collides with itself ('" +
                   a->gameObject()->name + "')");
        return nullptr;
    }
    // An ignored pair is recorded in one scene, so both colliders must belong to the same world.
    if (a->gameObject()->world() != b->gameObject()->world()) {
        Log::Error(std::string("Physics ") + what + ": '" + a->gameObject()->name + "' and '" +
                   b->gameObject()->name + "' are in different worlds");
        return nullptr;
    }
    return &PhysicsScene::Of(*a->gameObject()->world());
}

} // namespace

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    // A null scene means PairScene has already logged the reason, so there is nothing more to
    // report here.
    if (PhysicsScene* scene = PairScene("IgnoreCollision", a, b)) {
        scene->IgnoreCollision(*a, *b, ignore);
    }
}

void Physics::IgnoreCollisionFor(Collider* a, Collider* b, float seconds) {
    // Written as a negated >= so that NaN is refused along with negative times; `seconds < 0`
    // would let NaN through. Zero passes and reaches the scene, where it ends the ignoring.
    if (!(seconds >= 0.0f)) {
        Log::Error("Physics IgnoreCollisionFor: " + std::to_string(seconds) + " is not a time in seconds");
        return;
    }
    if (PhysicsScene* scene = PairScene("IgnoreCollisionFor", a, b)) {
        scene->IgnoreCollisionFor(*a, *b, seconds);
    }
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    // Unlike PairScene this stays silent: a missing or destroyed collider, or a pair from two
    // worlds, is simply not ignored. The world comparison is reached only when both are live.
    if (!IsLive(a) || !IsLive(b) || a->gameObject()->world() != b->gameObject()->world()) {
        return false;
    }
    // A world without a physics scene has no ignored pairs, so a null service also answers false.
    const auto* scene = a->gameObject()->world()->FindService<PhysicsScene>();
    return scene && scene->GetIgnoreCollision(*a, *b);
}

// Gives the current world's scene, or null after one log line. The callers below test the pointer
// and add no message of their own.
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
    // Passing `hit` as the third argument picks the overload below; the details it fills in are
    // dropped.
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene* scene = Scene();
    // Without a world `hit` is left as the caller passed it, so read it only after a true result.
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
    // The return value is the count of hits. With no world it is 0 and the buffer isn't touched,
    // so entries from an earlier call may still be in it.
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
    // As with the ray version, only the returned count tells which entries belong to this call.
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
    // The scene takes orientation before results, the reverse of this function's own order.
    return scene ? scene->OverlapBoxNonAlloc(center, halfExtents, orientation, results, layerMask, triggers) : 0;
}

glm::vec3 Physics::gravity() {
    PhysicsScene* scene = Scene();
    // Zero also stands for having no world, so it doesn't prove that gravity was switched off.
    return scene ? scene->gravity() : glm::vec3(0.0f);
}
void Physics::SetGravity(const glm::vec3& g) {
    // The settings live in the scene, not in this class: a value set with no current world is
    // dropped, and another world keeps its own.
    if (PhysicsScene* scene = Scene()) {
        scene->SetGravity(g);
    }
}
bool Physics::queriesHitTriggers() {
    PhysicsScene* scene = Scene();
    // False can mean either that the setting is off or that there is no world; the same holds for
    // the other yes-or-no getters here.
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
    // Layer pairs are a separate setting from the collider pairs above, and are looked up in the
    // current world only.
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
    // False with no world, so a stepping loop can tell that nothing was advanced.
    return scene && scene->Simulate(dt);
}
void Physics::SyncTransforms() {
    if (PhysicsScene* scene = Scene()) {
        scene->SyncTransforms();
    }
}

} // namespace engine
