#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

namespace nav {
struct PathAccess;
}

// Whether a computed walk reaches its destination: complete; partial (the destination cannot be
// reached: the walk ends on the reachable polygon the search found nearest it, at that polygon's
// point nearest it); or invalid (no walk at all: no mesh near the start or the destination).
enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A computed walk over the navigation mesh: its status and its corner points, from the start
// snapped to the mesh to the end. Hand it to an agent with `NavMeshAgent::SetPath`.
class NavMeshPath {
public:
    NavMeshPathStatus status() const { return status_; }
    const std::vector<glm::vec3>& corners() const { return corners_; }
    // Length along the corners.
    float Length() const;
    void Clear();

private:
    friend struct nav::PathAccess;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::vector<glm::vec3> corners_;
    std::vector<uint64_t> polygons_; // the mesh's polygons along the walk
    uint64_t meshId_ = 0;            // the mesh build they belong to
};

} // namespace engine
