#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsScene.h"

namespace engine {

// Game code's entry to the physics of the current world. Layer masks have one bit per
// GameObject::layer; hits and overlaps skip colliders being destroyed. Ray casts report each
// collider once, at the point where the ray enters it; a ray starting inside a collider does not
// hit it. Lists of hits are sorted nearest first; a fixed buffer keeps the nearest hits that fit.
class Physics {
public:
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr uint32_t AllLayers = ~0u;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                             uint32_t layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                                  const glm::quat& orientation = glm::quat(1, 0, 0, 0), uint32_t layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool value);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Two colliders of one world that pass through each other: no contact, no collision or trigger
    // event (a touching pair hears its exit), and a character controller's Move neither stops at
    // nor stands on what it ignores. IgnoreCollision holds until undone; IgnoreCollisionFor undoes
    // itself after that many seconds of physics steps (zero undoes it now). A later call for the
    // pair replaces the earlier one, restarting the time. Switching a collider off and on keeps
    // its pairs; destroying it drops them.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static void IgnoreCollisionFor(Collider* a, Collider* b, float seconds);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // Script-driven stepping: switch autoSimulation off, Simulate(Time::fixedDeltaTime) as often as
    // needed, switch it back on.
    static bool autoSimulation();
    static void SetAutoSimulation(bool value);
    static bool Simulate(float dt);
    static void SyncTransforms();

private:
    static PhysicsScene* Scene();
};

} // namespace engine
