/*
 * Sizes a box-shaped navigation obstacle from the local bounds of a renderer found at or under
 * this object. Fit reuses an obstacle already on the renderer's object and adds one only if there
 * is none, so it can be run again after the multipliers change.
 */
#include "core/behaviours/placement/NavMeshObstacleFitter.h"

#include "engine/content/Registration.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

void NavMeshObstacleFitter::Fit() {
    engine::Renderer* renderer = GetComponentInChildren<engine::Renderer>(true);
    if (!renderer) {
        return;
    }
    const engine::Bounds bounds = renderer->localBounds;
    // The bounds are in the renderer's local space, so the obstacle goes on that same object for
    // center and size to line up.
    engine::GameObject* owner = renderer->gameObject();
    auto* obstacle = owner->GetComponent<engine::NavMeshObstacle>();
    if (!obstacle) {
        obstacle = owner->AddComponent<engine::NavMeshObstacle>();
    }
    obstacle->carving = true;
    obstacle->shape = engine::NavMeshObstacleShape::Box;
    obstacle->center = bounds.center;
    // Extents are half sizes, hence the doubling: an x extent of 0.4 with a multiplier of 1.5
    // gives a width of 1.2. The centre is not scaled, so the box grows evenly about it.
    obstacle->size = glm::vec3(2.0f * bounds.extents.x * xMultiplier, 2.0f * bounds.extents.y * yMultiplier,
                               2.0f * bounds.extents.z * zMultiplier);
}

namespace {
const auto reg = engine::RegisterComponent<NavMeshObstacleFitter>("NavMeshObstacleFitter")
                     .Field("xMultiplier", &NavMeshObstacleFitter::xMultiplier)
                     .Field("yMultiplier", &NavMeshObstacleFitter::yMultiplier)
                     .Field("zMultiplier", &NavMeshObstacleFitter::zMultiplier)
                     .Method("Fit", &NavMeshObstacleFitter::Fit);
} // namespace

} // namespace shopfloor
