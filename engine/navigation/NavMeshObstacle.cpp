/*
 * Registers obstacles with their world's navigation service and works out the upright shape each
 * one cuts. `Changed` compares the pose and fields with those it last saw, and `CurrentCut` turns
 * them into a world-space box or cylinder.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/navigation/internal/CarveShape.h"
#include "engine/navigation/internal/NavigationService.h"

namespace engine {

// Constructor and destructor are defined here because the header only declares `CarveShape`, and
// the `unique_ptr` needs the whole type.
NavMeshObstacle::NavMeshObstacle() : cut_(std::make_unique<nav::CarveShape>()) {}

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::OnEnable() { nav::NavigationService::Of(*gameObject()->world()).AddObstacle(this); }

void NavMeshObstacle::OnDisable() { nav::NavigationService::Of(*gameObject()->world()).RemoveObstacle(this); }

// Reporting a change also records it, so a second call returns false unless the object is being
// destroyed.
bool NavMeshObstacle::Changed() {
    const uint64_t version = transform()->WorldVersion();
    if (version == seenVersion_ && shape == seenShape_ && center == seenCenter_ && size == seenSize_ &&
        radius == seenRadius_ && height == seenHeight_ && carving == seenCarving_ && !IsDestroying()) {
        return false;
    }
    seenVersion_ = version;
    seenShape_ = shape;
    seenCenter_ = center;
    seenSize_ = size;
    seenRadius_ = radius;
    seenHeight_ = height;
    seenCarving_ = carving;
    return true;
}

bool NavMeshObstacle::CurrentCut(nav::CarveShape& cut) const {
    // A destroyed obstacle stops cutting in the frame it is destroyed, not the next.
    if (!carving || IsDestroying()) {
        return false;
    }
    const Transform* t = transform();
    const glm::vec3 scale = glm::abs(t->lossyScale());
    const glm::vec3 forward = t->forward();
    cut.center = t->TransformPoint(center);
    if (shape == NavMeshObstacleShape::Cylinder) {
        cut.cylinder = true;
        // A cylinder stays round under uneven scale by taking the wider axis: radius 0.5 at scale
        // (2, 1, 3) gives 1.5.
        const float r = std::abs(radius) * std::max(scale.x, scale.z);
        cut.halfExtents = glm::vec3(r, 0.5f * std::abs(height) * scale.y, r);
        cut.yaw = 0.0f;
    } else {
        cut.cylinder = false;
        cut.halfExtents = 0.5f * glm::abs(size) * scale;
        // Cuts stand upright: only the turn about the vertical axis is kept.
        cut.yaw = std::abs(forward.x) + std::abs(forward.z) > 1e-4f ? std::atan2(forward.x, forward.z) : 0.0f;
    }
    return true;
}

} // namespace engine
