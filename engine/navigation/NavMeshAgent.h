#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMeshSurface;
namespace nav {
class NavigationService;
}

// How carefully an agent steers around the other agents; None walks through them.
enum class AvoidanceQuality { None, Low, Medium, Good, High };

// A character walking on a navigation surface. While enabled it stands on the surface nearest
// its object; it walks the path it is given and its object follows it each frame (position,
// and rotation turned towards where it walks). Moving the object from outside places the agent
// there anew and drops its path, as `Warp` does; turning it from outside does not.
// Walking agents steer around each other. Within a couple of metres of its end an agent walks
// straight for it and is no longer pushed aside, so places 1 m apart are all reached; an agent
// without a path, or at its end, is walked around and never shoved off its place. One sent where
// another stands stops against it: its remaining distance settles near the two radii.
class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;         // metres per second
    float acceleration = 8.0f;  // metres per second squared
    float angularSpeed = 120.0f; // degrees per second
    float stoppingDistance = 0.0f; // slows to a stop this far before the end of its path
    float radius = 0.3f;
    float height = 1.8f;
    AvoidanceQuality avoidance = AvoidanceQuality::Good;

    // Computes a path from where the agent stands to `target` and walks it when it is complete
    // or partial. False when the agent is off the mesh or no path exists.
    bool SetDestination(const glm::vec3& target);
    // Walks a path computed earlier (by `CalculatePath`); an invalid path is refused. A path from
    // an older mesh or another start is computed anew to the same end.
    bool SetPath(const NavMeshPath& path);
    // A path from where the agent stands, without walking it. True unless invalid.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& path);
    // Forgets the path; the agent slows to a stop.
    void ResetPath();
    // Puts the agent on the mesh point nearest `position` at once, without a path.
    bool Warp(const glm::vec3& position);
    // Keeps the path but stops walking it (slowing down) until resumed.
    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }
    bool isStopped() const { return stopped_; }

    bool isOnNavMesh() const;
    bool hasPath() const;
    // True while the path is being computed anew (after the mesh changed under it).
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Distance along the path to its end, valid from the call that set the path; 0 without one.
    float remainingDistance() const;
    glm::vec3 destination() const { return destination_; }
    glm::vec3 velocity() const;
    NavMeshSurface* surface() const { return surface_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class nav::NavigationService;
    friend class NavMeshSurface;

    bool EnsurePlaced(const char* operation);
    bool ApplyPath(const NavMeshPath& path, const glm::vec3& target);
    // Leaves the crowd; keeps `destination_` and `hasTarget_` for a rebuild.
    void Unplace();
    // Joins the surface nearest `position` (or `only`), walking on to the destination it had.
    bool Place(const glm::vec3& position, NavMeshSurface* only = nullptr);
    // Called each frame before the crowd moves.
    void PrepareStep(bool retryPlacing);
    // The object's position changed since the agent last saw or wrote it; a turn alone does not count.
    bool MovedFromOutside();
    // Called each frame after the crowd moved.
    void FollowCrowd(float dt);
    void PushParameters();

    NavMeshSurface* surface_ = nullptr; // cleared by the surface before it goes
    int slot_ = -1;
    bool hasTarget_ = false;
    bool stopped_ = false;
    bool braking_ = false;  // within the stopping distance
    bool arriving_ = false; // near enough the end to steer straight for it
    bool standing_ = true;  // idle or at its end: others steer around it, nothing shoves it
    glm::vec3 destination_{0.0f};
    uint64_t transformVersion_ = 0; // the object's pose as the agent last saw or wrote it
    glm::vec3 seenPosition_{0.0f};  // and its position then
    // The crowd's corners lag one step behind a path just set.
    bool cornersFresh_ = false;
    mutable int64_t remainingFrame_ = -1;
    mutable float remaining_ = 0.0f;
    float pushed_[6] = {-1.0f}; // parameters last given to the crowd
    NavMeshPath scratch_;
};

} // namespace engine
