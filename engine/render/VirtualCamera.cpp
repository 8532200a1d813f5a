/*
 * Works out where a virtual camera stands and looks, from its targets and the optional
 * OrbitalFollow and CameraNoise components beside it. State() settles position first, then
 * rotation, since aiming depends on the position, and adds noise last. It stores nothing, so every
 * call reads the current transforms and time. Enabling and disabling keep the camera listed in its
 * world's CameraSystem, which IsLive() asks for the live one.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

CameraState VirtualCamera::State() const {
    CameraState state;
    state.lens = lens;
    const Transform* own = transform();
    const Transform* target = follow.Get();
    const OrbitalFollow* orbital = GetOrbitalFollow();
    if (target) {
        state.position = orbital ? orbital->PositionFor(*target) : target->position();
    } else {
        state.position = own->position();
    }
    const Transform* aim = lookAt.Get();
    const glm::vec3 toAim = aim ? aim->position() - state.position : glm::vec3(0.0f);
    // A target at the camera's own position gives no direction to normalize, so it falls through
    // to the rotations below.
    if (aim && glm::length(toAim) > 1e-6f) {
        state.rotation = glm::quatLookAtLH(glm::normalize(toAim), glm::vec3(0, 1, 0));
    } else if (target && !orbital) {
        // Only a plain follow takes over the target's rotation; an orbiting camera without an aim
        // keeps its own.
        state.rotation = target->rotation();
    } else {
        state.rotation = own->rotation();
    }
    if (const CameraNoise* noise = GetNoise()) {
        glm::vec3 offset;
        glm::quat shake;
        noise->Evaluate(Time::time, offset, shake);
        // The offset runs along the camera's axes before the shake, so this must come before the
        // rotation changes. The shake is multiplied on the right to turn about those same axes.
        state.position += state.rotation * offset;
        state.rotation = state.rotation * shake;
    }
    return state;
}

bool VirtualCamera::IsLive() const {
    return isActiveAndEnabled() && CameraSystem::Of(*gameObject()->world()).liveCamera() == this;
}

OrbitalFollow* VirtualCamera::GetOrbitalFollow() const { return GetComponent<OrbitalFollow>(); }
CameraNoise* VirtualCamera::GetNoise() const { return GetComponent<CameraNoise>(); }

void VirtualCamera::OnEnable() { CameraSystem::Of(*gameObject()->world()).Register(this); }
void VirtualCamera::OnDisable() { CameraSystem::Of(*gameObject()->world()).Unregister(this); }

glm::vec3 OrbitalFollow::PositionFor(const Transform& target) const {
    float yaw = orbitAngle;
    if (bindingMode == BindingMode::LockToTargetWithWorldUp) {
        const glm::vec3 f = target.forward();
        // A target facing straight up or down has no heading, so orbitAngle alone is used.
        if (f.x != 0.0f || f.z != 0.0f) {
            // Facing +X, atan2(1, 0) adds 90 degrees, which turns an offset of (0, 0, -10) into
            // (-10, 0, 0), still behind the target.
            yaw += glm::degrees(std::atan2(f.x, f.z));
        }
    }
    const glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    return target.position() + turn * followOffset;
}

void CameraNoise::Evaluate(double time, glm::vec3& positionOffset, glm::quat& rotationOffset) const {
    // Two sines per axis at unrelated rates and phases: smooth, never quite repeating, and a
    // pure function of time.
    const double phase = time * static_cast<double>(frequency * frequencyGain) * 2.0 * glm::pi<double>();
    // The weights 0.6 and 0.4 sum to 1, so a wave stays within -1 and 1 and amplitude times gain
    // bounds each axis.
    auto wave = [phase](double seed) {
        return static_cast<float>(0.6 * std::sin(phase * (1.0 + 0.37 * seed) + seed * 1.7) +
                                  0.4 * std::sin(phase * (2.31 + 0.53 * seed) + seed * 4.1));
    };
    // Seeds 1 to 3 drive rotation and 4 to 6 position, so no two axes move in step.
    const glm::vec3 angles = rotationAmplitude * amplitudeGain * glm::vec3(wave(1), wave(2), wave(3));
    positionOffset = positionAmplitude * amplitudeGain * glm::vec3(wave(4), wave(5), wave(6));
    rotationOffset = Transform::Euler(angles);
}

} // namespace engine
