#pragma once
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/World.h"

namespace engine {

class Camera;
class VirtualCamera;

// What a virtual camera gives the main camera: a pose and a lens.
struct LensSettings {
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 5000.0f;
};

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    LensSettings lens;
};

// The cameras of a world. Each LateUpdate (after the behaviours' LateUpdate) the live virtual
// camera — the enabled one with the highest priority, the most recently enabled among equals —
// gives the main camera its pose and lens. A change of live camera cuts, or blends over
// blendTime seconds when that is above zero.
class CameraSystem : public WorldService {
public:
    CameraSystem() = default;
    ~CameraSystem() override;

    static CameraSystem& Of(World& world);

    float blendTime = 0.0f;

    Camera* main() const;
    // Enabled cameras in the order they were enabled.
    std::vector<Camera*> cameras() const;
    VirtualCamera* liveCamera() const;
    // True while a blend between two live cameras is under way.
    bool isBlending() const { return blendElapsed_ < blendDuration_; }

    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(VirtualCamera* camera);
    void Unregister(VirtualCamera* camera);

    // The LateUpdate step; public so that a test can run it without a frame.
    void UpdateMainCamera();

private:
    struct Entry {
        VirtualCamera* camera;
        uint64_t stamp;
    };
    void Attach(World& world);

    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Entry> virtualCameras_;
    uint64_t nextStamp_ = 1;
    int64_t lastLiveId_ = 0;
    CameraState blendFrom_;
    CameraState lastApplied_;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
};

} // namespace engine
