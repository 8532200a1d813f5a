#pragma once
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/World.h"
#include "engine/navigation/internal/CarveShape.h"

namespace engine {
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
} // namespace engine

namespace engine::nav {

// A world's navigation: its enabled surfaces, agents and obstacles, and the frame step that
// applies obstacle changes to the meshes, moves the crowds and lets the agents' objects follow.
class NavigationService : public WorldService {
public:
    // Runs after the behaviours' Update and the routines, before tweens and animation.
    static constexpr int kHookOrder = -100;

    NavigationService();
    ~NavigationService() override;
    static NavigationService& Of(World& world);

    void AddSurface(NavMeshSurface* surface);
    void RemoveSurface(NavMeshSurface* surface);
    void AddAgent(NavMeshAgent* agent);
    void RemoveAgent(NavMeshAgent* agent);
    void AddObstacle(NavMeshObstacle* obstacle);
    void RemoveObstacle(NavMeshObstacle* obstacle);

    const std::vector<NavMeshSurface*>& surfaces() const { return surfaces_; }
    // Every cut as it should be now. Brings the obstacles' cuts up to date; the tiles they
    // touch are rebuilt at the next step.
    std::vector<CarveShape> CurrentCuts();
    // After a surface's mesh was built or replaced: agents off every mesh try again.
    void OnMeshReplaced();
    // The enabled surface with a mesh point nearest `point` within its snapping reach.
    NavMeshSurface* SurfaceAt(const glm::vec3& point, dtPolyRef* polygon = nullptr, glm::vec3* nearest = nullptr) const;

    void Step();

private:
    void SyncObstacles();
    // Every enabled surface rebuilds the tiles under this cut at the next step.
    void MarkDirty(const CarveShape& cut);

    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    bool retryUnplaced_ = false;
};

} // namespace engine::nav
