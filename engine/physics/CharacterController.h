#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// Which sides of the capsule touched something during the last Move.
enum CollisionFlags : uint32_t {
    CollisionFlagsNone = 0,
    CollisionFlagsSides = 1u << 0,
    CollisionFlagsAbove = 1u << 1,
    CollisionFlagsBelow = 1u << 2,
};

// An upright capsule moved by calls, not by the simulation: Move slides it along what it meets,
// climbs steps up to `stepOffset` and walks slopes up to `slopeLimit` degrees. It stops at solid
// colliders (triggers only notice it) and dynamic bodies collide with it as with a wall.
// Setting the transform's position moves it there; Move starts from wherever the transform is.
class CharacterController : public Collider {
public:
    CharacterController() : Collider(Kind::Character) {}

    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;
    float skinWidth = 0.02f;
    float minMoveDistance = 0.001f;

    // Moves by `motion` (gravity is the caller's part) and returns the sides that were touched.
    CollisionFlags Move(const glm::vec3& motion);
    // Moves horizontally at `speed` units per second for this frame's delta time, with gravity
    // added by the controller; returns isGrounded.
    bool SimpleMove(const glm::vec3& speed);

    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // The velocity of the last Move (motion divided by the frame's delta time).
    glm::vec3 velocity() const { return velocity_; }

private:
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlagsNone;
    glm::vec3 velocity_{0.0f};
    float fallSpeed_ = 0.0f; // SimpleMove's own gravity
};

} // namespace engine
