#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along the local axis `direction` (0 = X, 1 = Y, 2 = Z). `height` is the
// whole length including both caps; a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}

    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& value) { Set(center_, value); }
    float radius() const { return radius_; }
    void SetRadius(float value) { Set(radius_, value); }
    float height() const { return height_; }
    void SetHeight(float value) { Set(height_, value); }
    int direction() const { return direction_; }
    void SetDirection(int value) { Set(direction_, value); }

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
