#pragma once
#include <glm/vec3.hpp>

#include "engine/navigation/NavMeshPath.h"

namespace engine {

// Queries over the navigation surfaces of the current world.
class NavMesh {
public:
    // A path from the mesh point nearest `from` to the one nearest `to`, on the surface under
    // `from`. True unless the path is invalid; its status says whether it reaches `to`.
    static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
    // The mesh point nearest `point` no farther than `maxDistance`, on any surface.
    static bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& position);
};

} // namespace engine
