/*
 * Fronts the physics of one world: settings, steps and queries pass through here to a SceneImpl
 * that holds the simulation. Of attaches the scene to its world on first use and adds two frame
 * hooks, one that syncs early in the frame and one that steps in the fixed update while
 * autoSimulation is on. Each ray or overlap query calls Prepare first, then resolves its trigger
 * setting to a plain bool through IncludeTriggers, and then lets the impl find the hits. The
 * manual Simulate reaches the same step as the hook, but only while autoSimulation is off.
 */
#include "engine/physics/PhysicsScene.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/SceneImpl.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

PhysicsScene::PhysicsScene() : impl_(std::make_unique<physics_detail::SceneImpl>()) {}

PhysicsScene::~PhysicsScene() {
    // The hooks capture this, so they must be gone before the impl is. The world is still used
    // here and has to outlive this call; a scene that was never attached has no hooks to remove.
    if (world_) {
        world_->RemoveHook(earlyHook_);
        world_->RemoveHook(fixedHook_);
    }
}

PhysicsScene& PhysicsScene::Of(World& world) {
    PhysicsScene& scene = world.Service<PhysicsScene>();
    // world_ doubles as the attached flag, so the hooks are added once however often Of is called.
    if (!scene.world_) {
        scene.Attach(world);
    }
    return scene;
}

void PhysicsScene::Attach(World& world) {
    world_ = &world;
    impl_->SetHost(world);
    // Moves made since the last frame reach the queries of this one.
    earlyHook_ = world.AddHook(FramePhase::EarlyUpdate, [this] { impl_->Sync(); });
    // Goes straight to the impl, because the public Simulate refuses to run while autoSimulation
    // is on.
    fixedHook_ = world.AddHook(FramePhase::FixedUpdate, [this] {
        if (impl_->autoSimulation) {
            impl_->Simulate(Time::fixedDeltaTime);
        }
    });
}

glm::vec3 PhysicsScene::gravity() const { return impl_->gravity(); }
void PhysicsScene::SetGravity(const glm::vec3& g) { impl_->SetGravity(g); }
bool PhysicsScene::autoSimulation() const { return impl_->autoSimulation; }
void PhysicsScene::SetAutoSimulation(bool value) { impl_->autoSimulation = value; }
bool PhysicsScene::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsScene::SetQueriesHitTriggers(bool value) { impl_->queriesHitTriggers = value; }
bool PhysicsScene::autoSyncTransforms() const { return impl_->autoSyncTransforms; }
void PhysicsScene::SetAutoSyncTransforms(bool value) { impl_->autoSyncTransforms = value; }

void PhysicsScene::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    impl_->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool PhysicsScene::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return !impl_->LayersCollide(layer1, layer2);
}

void PhysicsScene::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // A pair is ignored for a span of seconds: infinity never counts down, and zero undoes it.
    impl_->IgnorePair(a, b, ignore ? std::numeric_limits<double>::infinity() : 0.0);
}

void PhysicsScene::IgnoreCollisionFor(Collider& a, Collider& b, float seconds) {
    // NaN counts as zero and so undoes the pair. With 0.5 seconds and steps of 0.1 the pair is
    // ignored for about five steps.
    impl_->IgnorePair(a, b, std::isnan(seconds) ? 0.0 : static_cast<double>(seconds));
}

bool PhysicsScene::GetIgnoreCollision(const Collider& a, const Collider& b) const { return impl_->Ignores(a, b); }

bool PhysicsScene::Simulate(float dt) {
    // The fixed-update hook is already stepping in this mode, and a second caller would move the
    // world ahead twice.
    if (impl_->autoSimulation) {
        Log::Error("Physics Simulate is only for script-driven stepping; switch autoSimulation off first");
        return false;
    }
    return impl_->Simulate(dt);
}

void PhysicsScene::SyncTransforms() { impl_->Sync(); }

void PhysicsScene::Prepare() {
    // Without autoSyncTransforms a query takes in only colliders added since the last sync; those
    // moved since then are still seen at their old pose.
    if (impl_->autoSyncTransforms) {
        impl_->Sync();
    } else {
        impl_->SyncFresh();
    }
}

bool PhysicsScene::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    Prepare();
    return impl_->RaycastClosest(origin, direction, maxDistance, layerMask, impl_->IncludeTriggers(triggers), hit);
}

std::vector<RaycastHit> PhysicsScene::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    Prepare();
    std::vector<RaycastHit> hits;
    impl_->RaycastAll(origin, direction, maxDistance, layerMask, impl_->IncludeTriggers(triggers), hits);
    return hits;
}

int PhysicsScene::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                                  float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    Prepare();
    // Unlike the overlap variants, a full span does not end the search: nearer hits still push out
    // farther ones.
    return impl_->RaycastNearest(origin, direction, maxDistance, layerMask, impl_->IncludeTriggers(triggers), results);
}

int PhysicsScene::OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                                        uint32_t layerMask, QueryTriggerInteraction triggers) {
    Prepare();
    size_t count = 0;
    // The visitor writes before it compares, so an empty span must not reach it. With room for
    // two, the first collider gives 1 < 2 and the search goes on; the second gives 2 < 2 and ends
    // it.
    if (!results.empty()) {
        impl_->OverlapSphere(center, radius, layerMask, impl_->IncludeTriggers(triggers), [&](Collider& c) {
            results[count++] = &c;
            return count < results.size();
        });
    }
    return static_cast<int>(count);
}

int PhysicsScene::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                     const glm::quat& orientation, std::span<Collider*> results, uint32_t layerMask,
                                     QueryTriggerInteraction triggers) {
    Prepare();
    size_t count = 0;
    // An empty span is kept from the visitor here too. The colliders kept are the first ones
    // found, not the nearest.
    if (!results.empty()) {
        impl_->OverlapBox(center, halfExtents, orientation, layerMask, impl_->IncludeTriggers(triggers),
                          [&](Collider& c) {
                              results[count++] = &c;
                              return count < results.size();
                          });
    }
    return static_cast<int>(count);
}

std::vector<Collider*> PhysicsScene::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    Prepare();
    std::vector<Collider*> out;
    impl_->OverlapSphere(center, radius, layerMask, impl_->IncludeTriggers(triggers), [&](Collider& c) {
        out.push_back(&c);
        return true;
    });
    return out;
}

std::vector<Collider*> PhysicsScene::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, uint32_t layerMask,
                                                QueryTriggerInteraction triggers) {
    Prepare();
    std::vector<Collider*> out;
    impl_->OverlapBox(center, halfExtents, orientation, layerMask, impl_->IncludeTriggers(triggers), [&](Collider& c) {
        out.push_back(&c);
        return true;
    });
    return out;
}

std::vector<Collider*> PhysicsScene::Colliders() const { return impl_->Colliders(); }

} // namespace engine
