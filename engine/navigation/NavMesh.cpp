/*
 * Answers path and nearest-point queries by asking the current world's navigation service for
 * surfaces and passing the work to their meshes. With no world running, both queries return false.
 */
#include "engine/navigation/NavMesh.h"

#include <glm/geometric.hpp>

#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/internal/NavigationService.h"
#include "engine/navigation/internal/TiledNavMesh.h"

namespace engine {

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
    path.Clear();
    World* world = World::CurrentOrNull();
    if (!world) {
        return false;
    }
    dtPolyRef start = 0;
    glm::vec3 snapped;
    NavMeshSurface* surface = nav::NavigationService::Of(*world).SurfaceAt(from, &start, &snapped);
    // The start polygon and snapped point come from SurfaceAt and mean something only when it
    // found a surface, so the null check comes first.
    return surface && surface->mesh_->FindPath(start, snapped, to, path) != NavMeshPathStatus::PathInvalid;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& position) {
    World* world = World::CurrentOrNull();
    // The negated comparison refuses NaN along with negative distances.
    if (!world || !(maxDistance >= 0.0f)) {
        return false;
    }
    bool found = false;
    float best = maxDistance;
    const glm::vec3 extents(maxDistance);
    for (NavMeshSurface* surface : nav::NavigationService::Of(*world).surfaces()) {
        dtPolyRef ref = 0;
        glm::vec3 nearest;
        if (!surface->mesh_ || !surface->mesh_->FindNearest(point, extents, ref, nearest)) {
            continue;
        }
        const float distance = glm::distance(point, nearest);
        // The extents are equal on each axis, so a point within them can still be too far: with
        // maxDistance 2, an offset of (1.5, 1.5, 0) is about 2.12 away and is dropped. On a tie
        // the later surface wins.
        if (distance <= best) {
            best = distance;
            position = nearest;
            found = true;
        }
    }
    return found;
}

} // namespace engine
