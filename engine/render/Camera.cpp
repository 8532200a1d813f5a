/*
 * Converts between world space and screen pixels for a perspective camera, from its position,
 * rotation, vertical field of view and drawing size. ScreenPointToRay builds on
 * ScreenToWorldPoint, and WorldToScreenPoint inverts the same arithmetic, so a change to one
 * direction must be matched in the other. Enabling registers the camera with its world's
 * CameraSystem, which also answers the static lookups.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/CameraSystem.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {
// The camera's frame without scale: a camera is placed by position and rotation only.
struct Frame {
    glm::vec3 position;
    glm::quat rotation;
};
Frame FrameOf(const Camera& camera) { return {camera.transform()->position(), camera.transform()->rotation()}; }
} // namespace

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    return world ? CameraSystem::Of(*world).main() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    World* world = World::CurrentOrNull();
    return world ? CameraSystem::Of(*world).cameras() : std::vector<Camera*>{};
}

// Width and height fall back to the screen separately, each when its target is zero or less.
int Camera::pixelWidth() const { return targetWidth_ > 0 ? targetWidth_ : Screen::width; }
int Camera::pixelHeight() const { return targetHeight_ > 0 ? targetHeight_ : Screen::height; }

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::SetTargetSize(int width, int height) {
    targetWidth_ = width;
    targetHeight_ = height;
}

void Camera::ClearTargetSize() { SetTargetSize(0, 0); }

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    const Frame f = FrameOf(*this);
    // The point one unit in front of the camera under the screen point gives the direction; the
    // ray starts on the near plane, as a pick ray should.
    const glm::vec3 oneAhead = ScreenToWorldPoint(glm::vec3(screenPoint.x, screenPoint.y, 1.0f)) - f.position;
    // oneAhead has depth 1 but is longer than 1 off-centre, so it must be scaled before
    // normalizing for the origin to land on the near plane.
    return {f.position + oneAhead * nearClipPlane, glm::normalize(oneAhead)};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    const Frame f = FrameOf(*this);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Maps pixels to -1..1 across the picture: x 600 of 800 gives 0.5.
    const float nx = 2.0f * screenPoint.x / static_cast<float>(pixelWidth()) - 1.0f;
    const float ny = 2.0f * screenPoint.y / static_cast<float>(pixelHeight()) - 1.0f;
    const float z = screenPoint.z;
    const glm::vec3 local(nx * tanHalf * aspect() * z, ny * tanHalf * z, z);
    return f.position + f.rotation * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    const Frame f = FrameOf(*this);
    const glm::vec3 local = glm::inverse(f.rotation) * (worldPoint - f.position);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the camera has no projection, and dividing by its depth would blow up.
    if (std::abs(local.z) < 1e-9f) {
        return glm::vec3(0.0f, 0.0f, local.z);
    }
    // Behind the camera the negative depth mirrors x and y, so callers need to check z first.
    const float nx = local.x / (local.z * tanHalf * aspect());
    const float ny = local.y / (local.z * tanHalf);
    return glm::vec3((nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
                     (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), local.z);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Frame f = FrameOf(*this);
    // Moves the camera to the origin, then undoes its rotation. No axis is flipped, so forward
    // stays +Z in camera space.
    return glm::mat4_cast(glm::inverse(f.rotation)) * glm::translate(glm::mat4(1.0f), -f.position);
}

void Camera::OnEnable() { CameraSystem::Of(*gameObject()->world()).Register(this); }
void Camera::OnDisable() { CameraSystem::Of(*gameObject()->world()).Unregister(this); }

} // namespace engine
