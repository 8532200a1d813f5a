/*
 * Tracks a world's enabled cameras and lets one virtual camera drive the main one. Of attaches the
 * service on first use, adding a single LateUpdate hook that runs UpdateMainCamera. That step
 * picks the live camera, starts a cut or blend when its instance ID changes, and writes the result
 * to the main camera, remembering it as the start of the next blend.
 */
#include "engine/render/CameraSystem.h"

#include <algorithm>
#include <iterator>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

CameraSystem::~CameraSystem() {
    // The hook captures this, so it must not outlive the system.
    if (world_ && hook_ != 0) {
        world_->RemoveHook(hook_);
    }
}

CameraSystem& CameraSystem::Of(World& world) {
    CameraSystem& system = world.Service<CameraSystem>();
    if (!system.world_) {
        system.Attach(world);
    }
    return system;
}

void CameraSystem::Attach(World& world) {
    world_ = &world;
    hook_ = world.AddHook(FramePhase::LateUpdate, [this] { UpdateMainCamera(); });
}

Camera* CameraSystem::main() const {
    for (Camera* c : cameras_) {
        if (IsLive(c) && c->gameObject()->CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> CameraSystem::cameras() const {
    std::vector<Camera*> out;
    std::copy_if(cameras_.begin(), cameras_.end(), std::back_inserter(out), [](Camera* c) { return IsLive(c); });
    return out;
}

VirtualCamera* CameraSystem::liveCamera() const {
    const Entry* best = nullptr;
    for (const Entry& e : virtualCameras_) {
        if (!IsLive(e.camera)) {
            continue; // being destroyed: out of every query already
        }
        // With priorities 10, 10 and 5 at stamps 3, 5 and 9, the one at stamp 5 wins.
        if (!best || e.camera->priority > best->camera->priority ||
            (e.camera->priority == best->camera->priority && e.stamp > best->stamp)) {
            best = &e;
        }
    }
    return best ? best->camera : nullptr;
}

void CameraSystem::Register(Camera* camera) {
    // A repeated registration keeps the camera's place, which decides which tagged camera is main.
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
        cameras_.push_back(camera);
    }
}

void CameraSystem::Unregister(Camera* camera) { std::erase(cameras_, camera); }

void CameraSystem::Register(VirtualCamera* camera) {
    // Registering again gives a fresh stamp, so the camera wins ties.
    Unregister(camera);
    virtualCameras_.push_back({camera, nextStamp_++});
}

void CameraSystem::Unregister(VirtualCamera* camera) {
    std::erase_if(virtualCameras_, [camera](const Entry& e) { return e.camera == camera; });
}

void CameraSystem::UpdateMainCamera() {
    Camera* camera = main();
    VirtualCamera* live = liveCamera();
    if (!camera || !live) {
        return;
    }
    CameraState state = live->State();
    if (live->GetInstanceID() != lastLiveId_) {
        const bool first = lastLiveId_ == 0;
        lastLiveId_ = live->GetInstanceID();
        // Starting from the last applied pose lets a change in mid-blend continue from there
        // without a jump. The first live camera has no earlier pose, so it cuts.
        blendFrom_ = lastApplied_;
        blendElapsed_ = 0.0f;
        blendDuration_ = first ? 0.0f : blendTime;
    }
    if (blendElapsed_ < blendDuration_) {
        blendElapsed_ += Time::deltaTime;
        // Eases in and out: 0.5 seconds into a 2 second blend is 0.25, which smoothstep turns into
        // about 0.16.
        const float t = glm::smoothstep(0.0f, 1.0f, std::min(1.0f, blendElapsed_ / blendDuration_));
        state.position = glm::mix(blendFrom_.position, state.position, t);
        state.rotation = glm::slerp(blendFrom_.rotation, state.rotation, t);
        state.lens.fieldOfView = glm::mix(blendFrom_.lens.fieldOfView, state.lens.fieldOfView, t);
    }
    camera->transform()->SetPositionAndRotation(state.position, state.rotation);
    // Only the field of view blends; the clip planes switch at once.
    camera->fieldOfView = state.lens.fieldOfView;
    camera->nearClipPlane = state.lens.nearClipPlane;
    camera->farClipPlane = state.lens.farClipPlane;
    lastApplied_ = state;
}

} // namespace engine
