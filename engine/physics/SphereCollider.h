#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the largest axis of the transform's scale scales the radius.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& value) { Set(center_, value); }
    float radius() const { return radius_; }
    void SetRadius(float value) { Set(radius_, value); }

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

} // namespace engine
