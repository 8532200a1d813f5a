#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along the local axis `direction` (0 = X, 1 = Y, 2 = Z). `height` is the
// whole length including both caps; a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}

    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

} // namespace engine
