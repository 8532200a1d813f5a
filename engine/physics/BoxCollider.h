#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, both in the object's own space (scaled by the transform).
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

} // namespace engine
