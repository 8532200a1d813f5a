/*
 * Finds the axis-aligned box around a carving volume: a cylinder reaches its radius in x and z,
 * while a box turned by yaw projects both horizontal half extents onto each axis.
 */
#include "engine/navigation/internal/CarveShape.h"

#include <cmath>

namespace engine::nav {

void CarveShape::Bounds(glm::vec3& min, glm::vec3& max) const {
    glm::vec3 reach = halfExtents;
    if (cylinder) {
        reach.z = halfExtents.x;
    } else {
        const float c = std::abs(std::cos(yaw));
        const float s = std::abs(std::sin(yaw));
        reach.x = c * halfExtents.x + s * halfExtents.z;
        reach.z = s * halfExtents.x + c * halfExtents.z;
    }
    min = center - reach;
    max = center + reach;
}

} // namespace engine::nav
