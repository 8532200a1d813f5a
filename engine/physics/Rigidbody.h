#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

namespace physics_detail {
struct BodyEntry;
class SceneImpl;
} // namespace physics_detail

// How AddForce and AddTorque change the motion: Force and Acceleration act over the next physics
// step (Force divides by the mass), Impulse and VelocityChange act at once (Impulse divides by the
// mass). Every mode reaches the body at its next step.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class CollisionDetectionMode { Discrete, Continuous };

// World axes a body may not move along or turn about.
enum RigidbodyConstraints : uint32_t {
    RigidbodyConstraintsNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// A body moved by the simulation (dynamic) or by its transform (kinematic). Its colliders are the
// enabled colliders on its object and below it that have no nearer body. The fields are read at
// every physics sync; the calls act on the simulation at once.
class Rigidbody : public Behaviour {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;        // linear slowing per second: v /= 1 + drag * dt
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    uint32_t constraints = RigidbodyConstraintsNone;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const; // radians per second
    void SetAngularVelocity(const glm::vec3& w);
    // The body's pose in the simulation (the transform follows it after each step).
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 worldCenterOfMass() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: the pose reached at the next step (pushing dynamic bodies on the way).
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::SceneImpl;
    physics_detail::BodyEntry* entry_ = nullptr;
};

} // namespace engine
