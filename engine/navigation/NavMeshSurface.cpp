/*
 * Builds a surface's mesh from the scene's static geometry and moves its agents over to it. A
 * build gathers triangles, makes the new mesh aside, and only on success swaps mesh and crowd
 * together, since a crowd belongs to the mesh it was made from. Enabling and disabling add the
 * surface to the world's navigation service or take it away, and each of these changes is
 * announced through `OnMeshReplaced`.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticGeometry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/internal/Crowd.h"
#include "engine/navigation/internal/NavigationService.h"
#include "engine/navigation/internal/TiledNavMesh.h"

namespace engine {

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::hasNavMesh() const { return mesh_ != nullptr; }
int NavMeshSurface::tileCount() const { return mesh_ ? mesh_->tileCount() : 0; }
int NavMeshSurface::polygonCount() const { return mesh_ ? mesh_->polygonCount() : 0; }

bool NavMeshSurface::BuildNavMesh() {
    World& world = *gameObject()->world();
    nav::NavigationService& service = nav::NavigationService::Of(world);

    TriangleSoup geometry;
    std::vector<IStaticGeometry*> parts;
    auto gather = [&](const GameObject& go) {
        parts.clear();
        go.GetComponents(parts);
        for (IStaticGeometry* part : parts) {
            // A part that is not a `Behaviour` has no enabled state, so it counts as present.
            const auto* behaviour = dynamic_cast<const Behaviour*>(part);
            if ((!behaviour || behaviour->enabled()) && part->IsStaticGeometry()) {
                part->AppendWorldTriangles(geometry);
            }
        }
        return true;
    };
    if (Transform* top = root.Get()) {
        top->gameObject()->VisitSubtree(false, gather);
    } else {
        world.VisitObjects(false, gather);
    }

    nav::BuildSettings settings;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.agentClimb = agentClimb;
    settings.agentSlope = agentSlope;
    settings.cellSize = cellSize;
    settings.cellHeight = cellHeight;
    settings.tileSize = tileSize;
    settings.threads = buildThreads;
    auto mesh = std::make_unique<nav::TiledNavMesh>();
    std::string error;
    // Built into a local so that a failure returns before the old mesh, its crowd or its agents
    // are touched.
    if (!mesh->Build(geometry, settings, service.CurrentCuts(), error)) {
        Log::Warning("Navigation surface '" + name() + "' not built: " + error);
        return false;
    }

    // The agents on the old mesh stand on the new one where they were, walking on.
    std::vector<std::pair<NavMeshAgent*, glm::vec3>> riders;
    if (crowd_) {
        for (int slot = 0; slot < nav::Crowd::kCapacity; ++slot) {
            if (NavMeshAgent* agent = crowd_->Member(slot)) {
                // The position is read before `Unplace`, which takes the agent out of the crowd
                // that holds it.
                const float* p = crowd_->Agent(slot)->npos;
                riders.emplace_back(agent, glm::vec3(p[0], p[1], p[2]));
                agent->Unplace();
            }
        }
    }
    // The old crowd was made from the old mesh, so it goes first, while that mesh still exists.
    crowd_.reset();
    mesh_ = std::move(mesh);
    pendingAreas_.clear(); // the new mesh has every cut as it is now
    recarveAll_ = false;
    crowd_ = std::make_unique<nav::Crowd>(*mesh_);
    for (auto& [agent, position] : riders) {
        // This surface is tried first so that agents do not switch to another one nearby; if the
        // new mesh has no place for them, any surface will do.
        if (!agent->Place(position, this)) {
            agent->Place(position);
        }
    }
    service.OnMeshReplaced();

    // No build time here: the log of a scripted run must read the same on every run (the benches
    // time the build).
    Log::Info("Navigation surface '" + name() + "' built: " + std::to_string(tileCount()) + " tiles, " +
              std::to_string(polygonCount()) + " polygons");
    return true;
}

void NavMeshSurface::OnEnable() {
    nav::NavigationService& service = nav::NavigationService::Of(*gameObject()->world());
    service.AddSurface(this);
    // A surface without a mesh needs no recarving, as its first build takes in the current cuts.
    recarveAll_ = mesh_ != nullptr;
    service.OnMeshReplaced();
}

void NavMeshSurface::OnDisable() {
    // Mesh and crowd are kept for the next enable, but the agents must leave so that none stays on
    // a surface that is off.
    if (crowd_) {
        for (int slot = 0; slot < nav::Crowd::kCapacity; ++slot) {
            if (NavMeshAgent* agent = crowd_->Member(slot)) {
                agent->Unplace();
            }
        }
    }
    nav::NavigationService& service = nav::NavigationService::Of(*gameObject()->world());
    service.RemoveSurface(this);
    service.OnMeshReplaced();
}

} // namespace engine
