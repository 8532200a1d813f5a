#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/CameraSystem.h"

namespace engine {

class OrbitalFollow;
class CameraNoise;

// A camera placement the main camera takes while it is the live one (CameraSystem). Where it
// stands: with a follow target and an OrbitalFollow beside it, at the orbit offset from the target;
// with a follow target alone, at the target; otherwise at its own transform. Where it looks: at the
// look-at target when set; else along the follow target when it stands at it; else along its own
// transform. A CameraNoise beside it shakes the result.
class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    LensSettings lens;
    Handle<Transform> follow;
    Handle<Transform> lookAt;

    // The pose and lens it gives now, noise included.
    CameraState State() const;
    bool IsLive() const;

    OrbitalFollow* GetOrbitalFollow() const;
    CameraNoise* GetNoise() const;

    void OnEnable() override;
    void OnDisable() override;
};

// The follow offset of a virtual camera, turned about the target's up axis by the orbit angle.
// LockToTargetWithWorldUp also turns it with the target's yaw.
class OrbitalFollow : public Component {
public:
    enum class BindingMode { LockToTargetWithWorldUp, WorldSpace };

    glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
    float orbitAngle = 0.0f; // degrees
    BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;

    glm::vec3 PositionFor(const Transform& target) const;
};

// Camera shake: rotation (degrees of pitch, yaw, roll) and position (metres) that wander with the
// frame clock. At amplitude gain 0 it does nothing; the frequency gain speeds it up. The same time
// always gives the same shake.
class CameraNoise : public Component {
public:
    float amplitudeGain = 0.0f;
    float frequencyGain = 1.0f;
    glm::vec3 rotationAmplitude{1.0f, 1.0f, 0.5f};
    glm::vec3 positionAmplitude{0.0f};
    float frequency = 0.5f; // cycles per second at frequency gain 1

    void Evaluate(double time, glm::vec3& positionOffset, glm::quat& rotationOffset) const;
};

} // namespace engine
