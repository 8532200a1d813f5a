#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Color.h"
#include "engine/core/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit length

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its transform's forward (+Z), up +Y. Screen points are
// pixels from the bottom-left corner of what it draws: the screen, or a picture being rendered.
// The main camera is the first enabled camera whose object is tagged "MainCamera".
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu; // layers it draws

    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // The size it draws at: the screen's, unless a target size is set (rendering a picture).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    void SetTargetSize(int width, int height);
    void ClearTargetSize();
    int targetWidth() const { return targetWidth_; }
    int targetHeight() const { return targetHeight_; }

    // A ray from the near plane through the screen point (z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    // The world point at distance z in front of the camera, under the screen point (x, y).
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
    // Screen pixels of a world point, z its depth in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;

    glm::mat4 worldToCameraMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

} // namespace engine
