#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, both in the object's own space (scaled by the transform).
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& value) { Set(center_, value); }
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& value) { Set(size_, value); }

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

} // namespace engine
