#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/World.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
namespace physics_detail {
class SceneImpl;
}

// Whether a query reports trigger colliders: UseGlobal follows the scene's queriesHitTriggers
// (true unless changed), Ignore leaves them out, Collide reports them.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// The physics of one world: its simulation, its layer collision matrix and its queries. Made on
// first use; it steps in the world's fixed update, after the behaviours' FixedUpdate, and then
// calls the trigger and collision callbacks.
//
// Callbacks go to the enabled behaviours on each collider's object and on its body's object, after
// the step, never inside it. Triggers: OnTriggerEnter at the first step two colliders overlap (one
// of them a trigger, one of them moving: a body, a body's trigger or a character controller),
// OnTriggerStay at every later step while either side is awake, OnTriggerExit when they part.
// Collisions (solid colliders, at least one on a dynamic body): OnCollisionEnter with the contacts
// and the velocity before impact, OnCollisionExit when they part. Disabling a collider or
// deactivating its object ends its pairs at once; destroying it ends them at the next step or
// when it goes, whichever comes first. Exits go to the sides that heard the enter; objects being
// destroyed hear nothing more. Queries see the colliders as they stood at the last
// sync: the start of each frame, each physics step and each SyncTransforms call (with
// autoSyncTransforms every query syncs first). A collider added since the last sync is seen as
// its fields and transform stand at the query.
class PhysicsScene : public WorldService {
public:
    PhysicsScene();
    ~PhysicsScene() override;

    // The scene of a world, hooked into its frame on first use.
    static PhysicsScene& Of(World& world);

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);
    bool autoSimulation() const;
    void SetAutoSimulation(bool value);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool value);
    bool autoSyncTransforms() const;
    void SetAutoSyncTransforms(bool value);

    // The layer collision matrix (all pairs collide unless told otherwise).
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // Pairs of colliders that pass through each other (see Physics::IgnoreCollision): until undone,
    // or for seconds of steps (counted down by each step's dt; infinity holds, zero undoes).
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    void IgnoreCollisionFor(Collider& a, Collider& b, float seconds);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // One step of dt seconds, then its callbacks. Only while autoSimulation is off.
    bool Simulate(float dt);
    // Hands moved transforms and changed collider settings to the simulation now.
    void SyncTransforms();

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggerInteraction triggers);
    int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                        float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                              uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                           std::span<Collider*> results, uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                         QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& orientation, uint32_t layerMask,
                                      QueryTriggerInteraction triggers);

    // Every collider taking part now (enabled, on an active object), in no particular order.
    std::vector<Collider*> Colliders() const;

    physics_detail::SceneImpl& impl() { return *impl_; }

private:
    void Attach(World& world);
    void Prepare(); // before each query

    std::unique_ptr<physics_detail::SceneImpl> impl_;
    World* world_ = nullptr;
    int fixedHook_ = 0;
    int earlyHook_ = 0;
};

} // namespace engine
