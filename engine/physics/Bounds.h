/*
 * Keeps a box as centre and half size, so containment and overlap both become a distance check on
 * each axis, with touching faces counted as inside.
 */
#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

// An axis-aligned box in world space: its centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        // Expects min not above max on each axis: 2 to 6 gives centre 4 and half size 2, while
        // swapped ends give a negative half size that contains no point.
        return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& other) const {
        const glm::vec3 d = glm::abs(other.center - center);
        const glm::vec3 r = extents + other.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
};

} // namespace engine
