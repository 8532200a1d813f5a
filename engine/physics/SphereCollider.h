#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the largest axis of the transform's scale scales the radius.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

} // namespace engine
