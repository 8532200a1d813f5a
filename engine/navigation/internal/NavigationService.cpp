/*
 * Keeps a world's lists of surfaces, agents and obstacles and runs their shared frame step.
 * Obstacle changes become boxes in each surface's pending areas, and Step turns those into rebuilt
 * tiles. It then prepares the agents, updates the crowds and lets the agents follow, in that
 * order, so steering works on the current mesh. The lists hold plain pointers, so an object must
 * be removed from its list before it is destroyed.
 */
#include "engine/navigation/internal/NavigationService.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/internal/Crowd.h"
#include "engine/navigation/internal/TiledNavMesh.h"

namespace engine::nav {

namespace {
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::pair<glm::vec3, glm::vec3> BoundsOf(const CarveShape& cut) {
    std::pair<glm::vec3, glm::vec3> box;
    cut.Bounds(box.first, box.second);
    return box;
}
} // namespace

NavigationService::NavigationService() = default;

NavigationService::~NavigationService() {
    // The hook's callback refers to this service, so it must be gone before the service is.
    if (world_ && hook_) {
        world_->RemoveHook(hook_);
    }
}

NavigationService& NavigationService::Of(World& world) {
    NavigationService& service = world.Service<NavigationService>();
    // The first call for a world registers the frame hook; later calls find world_ set and don't
    // add a second Step per frame.
    if (!service.world_) {
        service.world_ = &world;
        service.hook_ = world.AddHook(FramePhase::Update, [&service] { service.Step(); }, kHookOrder);
    }
    return service;
}

void NavigationService::AddSurface(NavMeshSurface* surface) {
    if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end()) {
        surfaces_.push_back(surface);
    }
}

void NavigationService::RemoveSurface(NavMeshSurface* surface) { Erase(surfaces_, surface); }

void NavigationService::AddAgent(NavMeshAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) {
        agents_.push_back(agent);
    }
}

void NavigationService::RemoveAgent(NavMeshAgent* agent) { Erase(agents_, agent); }

void NavigationService::AddObstacle(NavMeshObstacle* obstacle) {
    if (std::find(obstacles_.begin(), obstacles_.end(), obstacle) == obstacles_.end()) {
        obstacles_.push_back(obstacle);
    }
}

void NavigationService::RemoveObstacle(NavMeshObstacle* obstacle) {
    // The old cut is marked before the obstacle leaves the list, so the next step gives its ground
    // back.
    if (obstacle->registered_) {
        MarkDirty(*obstacle->cut_);
        obstacle->registered_ = false;
    }
    Erase(obstacles_, obstacle);
}

void NavigationService::SyncObstacles() {
    for (NavMeshObstacle* obstacle : obstacles_) {
        // Only a registered obstacle can be skipped as unchanged. One without a cut in place is
        // asked again each time, since it may have begun to cut.
        if (obstacle->registered_ && !obstacle->Changed()) {
            continue;
        }
        CarveShape cut;
        const bool cuts = obstacle->CurrentCut(cut);
        // The stored cut is marked before the new one replaces it. A box moved from x = 0 to x = 5
        // marks both places, the first to restore ground and the second to carve it; an equal cut
        // marks nothing.
        if (obstacle->registered_ && (!cuts || !(cut == *obstacle->cut_))) {
            MarkDirty(*obstacle->cut_);
            obstacle->registered_ = false;
        }
        if (cuts && !obstacle->registered_) {
            *obstacle->cut_ = cut;
            obstacle->registered_ = true;
            MarkDirty(cut);
        }
    }
}

void NavigationService::MarkDirty(const CarveShape& cut) {
    const auto box = BoundsOf(cut);
    for (NavMeshSurface* surface : surfaces_) {
        surface->pendingAreas_.push_back(box);
    }
}

std::vector<CarveShape> NavigationService::CurrentCuts() {
    SyncObstacles();
    std::vector<CarveShape> cuts;
    cuts.reserve(obstacles_.size());
    for (const NavMeshObstacle* obstacle : obstacles_) {
        if (obstacle->registered_) {
            cuts.push_back(*obstacle->cut_);
        }
    }
    return cuts;
}

void NavigationService::OnMeshReplaced() { retryUnplaced_ = true; }

NavMeshSurface* NavigationService::SurfaceAt(const glm::vec3& point, dtPolyRef* polygon, glm::vec3* nearest) const {
    NavMeshSurface* best = nullptr;
    float bestDistance = 0.0f;
    for (NavMeshSurface* surface : surfaces_) {
        TiledNavMesh* mesh = surface->mesh_.get();
        dtPolyRef ref = 0;
        glm::vec3 found;
        if (!mesh || !mesh->FindNearest(point, mesh->SnapExtents(), ref, found)) {
            continue;
        }
        const glm::vec3 d = found - point;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        // Distances stay squared, as they are only compared. On a tie the earlier surface wins,
        // and without a hit the outputs are left untouched.
        if (!best || distance < bestDistance) {
            best = surface;
            bestDistance = distance;
            if (polygon) {
                *polygon = ref;
            }
            if (nearest) {
                *nearest = found;
            }
        }
    }
    return best;
}

void NavigationService::Step() {
    // Obstacle changes first, so the crowd steps on the mesh as it is this frame.
    const std::vector<CarveShape> cuts = CurrentCuts();
    for (NavMeshSurface* surface : surfaces_) {
        // A full recarve covers the pending areas as well. Both requests are cleared even for a
        // surface without a mesh, so boxes don't pile up frame after frame.
        if (surface->mesh_ && surface->recarveAll_) {
            surface->mesh_->RebuildAll(cuts);
        } else if (surface->mesh_ && !surface->pendingAreas_.empty()) {
            surface->mesh_->RebuildAreas(surface->pendingAreas_, cuts);
        }
        surface->pendingAreas_.clear();
        surface->recarveAll_ = false;
    }

    // The flag is taken and reset before the agents run, so a mesh replaced during their calls
    // still triggers a retry in the next step.
    const bool retry = retryUnplaced_;
    retryUnplaced_ = false;
    // Walking by index stays valid if a call adds an agent and the list reallocates.
    for (size_t i = 0; i < agents_.size(); ++i) {
        agents_[i]->PrepareStep(retry);
    }
    const float dt = Time::deltaTime;
    for (NavMeshSurface* surface : surfaces_) {
        if (surface->crowd_) {
            surface->crowd_->Update(dt);
        }
    }
    for (size_t i = 0; i < agents_.size(); ++i) {
        agents_[i]->FollowCrowd(dt);
    }
}

} // namespace engine::nav
