/*
 * Measures a path by adding up the distances between neighbouring corners, 0 for fewer than two,
 * and resets one to invalid and empty.
 */
#include "engine/navigation/NavMeshPath.h"

#include <glm/geometric.hpp>

namespace engine {

float NavMeshPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < corners_.size(); ++i) {
        length += glm::distance(corners_[i - 1], corners_[i]);
    }
    return length;
}

void NavMeshPath::Clear() {
    status_ = NavMeshPathStatus::PathInvalid;
    corners_.clear();
    polygons_.clear();
    meshId_ = 0;
}

} // namespace engine
