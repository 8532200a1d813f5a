#pragma once
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

namespace nav {
class TiledNavMesh;
class Crowd;
class NavigationService;
} // namespace nav

// The walkable surface of a scene, built at run time from the static geometry under `root` (the
// whole scene when unset) for one kind of agent. Carving obstacles cut into it as they come and
// go; agents on it walk as one crowd. While disabled it offers no mesh.
class NavMeshSurface : public Behaviour {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    Handle<Transform> root;   // gather static geometry below this; unset: the whole scene
    float agentRadius = 0.3f; // metres kept clear of walls and obstacles
    float agentHeight = 1.8f; // clearance needed overhead
    float agentClimb = 0.35f; // highest step walked up
    float agentSlope = 45.0f; // steepest slope walked, degrees
    float cellSize = 0.1f;    // voxel width, metres
    float cellHeight = 0.05f; // voxel height, metres
    int tileSize = 48;        // tile width in cells; obstacles rebuild one tile at a time
    int buildThreads = 0;     // threads building tiles; 0: one per core

    // Builds the mesh now, replacing the old one; agents on the old mesh stay where they are
    // and keep their destinations. False (with a log line) when nothing walkable was found; the
    // old mesh then stays.
    bool BuildNavMesh();
    bool hasNavMesh() const;
    int tileCount() const;
    int polygonCount() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class nav::NavigationService;
    friend class NavMeshAgent;
    friend class NavMeshDebug;
    friend class NavMesh;
    std::unique_ptr<nav::TiledNavMesh> mesh_;
    std::unique_ptr<nav::Crowd> crowd_;
    // World boxes whose tiles must be cut anew at the next navigation step.
    std::vector<std::pair<glm::vec3, glm::vec3>> pendingAreas_;
    // Obstacles may have changed while the surface was off: every tile is cut anew.
    bool recarveAll_ = false;
};

} // namespace engine
