#pragma once
#include <glm/vec3.hpp>

namespace engine::nav {

// A volume that cuts walkable area out of the mesh, in world space.
struct CarveShape {
    bool cylinder = false;
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f}; // a cylinder uses x as its radius and y as half its height
    float yaw = 0.0f;            // radians about +Y; boxes only

    bool operator==(const CarveShape&) const = default;

    // World bounds of the volume.
    void Bounds(glm::vec3& min, glm::vec3& max) const;
};

} // namespace engine::nav
