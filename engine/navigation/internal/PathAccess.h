/*
 * Gives navigation code one place to write and read a path's private polygons and mesh id. Fill
 * copies everything, so the caller may reuse its buffers afterwards.
 */
#pragma once
#include <recastnavigation/DetourNavMesh.h>

#include "engine/navigation/NavMeshPath.h"

namespace engine::nav {

// The navigation code's view of a path's polygons.
struct PathAccess {
    static void Fill(NavMeshPath& path, NavMeshPathStatus status, const float* corners, int cornerCount,
                     const dtPolyRef* polygons, int polygonCount, uint64_t meshId) {
        path.status_ = status;
        // Corners arrive as three floats each, so cornerCount is points, not floats: 2 corners
        // read 6 floats.
        path.corners_.resize(static_cast<size_t>(cornerCount));
        for (int i = 0; i < cornerCount; ++i) {
            path.corners_[static_cast<size_t>(i)] = glm::vec3(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        }
        path.polygons_.assign(polygons, polygons + polygonCount);
        path.meshId_ = meshId;
    }
    static const std::vector<uint64_t>& Polygons(const NavMeshPath& path) { return path.polygons_; }
    static uint64_t MeshId(const NavMeshPath& path) { return path.meshId_; }
};

} // namespace engine::nav
