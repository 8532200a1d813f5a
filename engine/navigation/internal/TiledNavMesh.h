#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/StaticGeometry.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/internal/CarveShape.h"

namespace engine::nav {

struct BuildSettings {
    float agentRadius = 0.3f;
    float agentHeight = 1.8f;
    float agentClimb = 0.35f;
    float agentSlope = 45.0f;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    int tileSize = 48;
    int threads = 0;
};

// A navigation mesh cut into square tiles. Each tile keeps the voxelised layers of its static
// geometry, so carving volumes can be added or removed by rebuilding only the tiles they touch
// from those layers. Tiles are built on worker threads; the Detour mesh is only changed on the
// calling thread.
class TiledNavMesh {
public:
    TiledNavMesh();
    ~TiledNavMesh();
    TiledNavMesh(const TiledNavMesh&) = delete;
    TiledNavMesh& operator=(const TiledNavMesh&) = delete;

    // Builds the whole mesh from world triangles with these volumes carved. On failure `error`
    // says why and the object stays empty.
    bool Build(const TriangleSoup& geometry, const BuildSettings& settings, const std::vector<CarveShape>& carves,
               std::string& error);
    // Rebuilds every tile that one of the world boxes (grown by the agent radius) touches, with
    // the volumes as they are now. Returns the number of tile layers rebuilt.
    int RebuildAreas(const std::vector<std::pair<glm::vec3, glm::vec3>>& areas, const std::vector<CarveShape>& carves);
    int RebuildAll(const std::vector<CarveShape>& carves);

    bool empty() const { return mesh_ == nullptr; }
    // Unique for each build: paths remember it so that an old path is never used on a new mesh.
    uint64_t id() const { return id_; }
    const BuildSettings& settings() const { return settings_; }
    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return filter_; }
    int tileCount() const;
    int polygonCount() const;

    // How far from a point the mesh is searched for where a walk starts or ends.
    glm::vec3 SnapExtents() const;
    // The nearest point of the mesh within the box of these half extents.
    bool FindNearest(const glm::vec3& point, const glm::vec3& halfExtents, dtPolyRef& ref, glm::vec3& nearest) const;
    // A walk from a point on polygon startRef to the mesh point nearest `target`.
    NavMeshPathStatus FindPath(dtPolyRef startRef, const glm::vec3& start, const glm::vec3& target, NavMeshPath& path);

private:
    struct Layer;
    struct Column;
    struct LayerJob;

    void BuildLayerTiles(std::vector<LayerJob>& jobs, const std::vector<CarveShape>& carves, int workers) const;
    void Clear();

    BuildSettings settings_;
    glm::vec3 origin_{0.0f};
    float tileWorld_ = 0.0f;
    int tilesX_ = 0;
    int tilesZ_ = 0;
    std::vector<Column> columns_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    uint64_t id_ = 0;
    std::vector<dtPolyRef> pathPolys_;
    std::vector<float> straight_;
};

} // namespace engine::nav
