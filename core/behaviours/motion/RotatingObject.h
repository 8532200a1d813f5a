#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace shopfloor {

// Turns about its own axes at rotateSpeed degrees per second.
class RotatingObject : public engine::Behaviour {
public:
    glm::vec3 rotateSpeed{0.0f};

    void Update() override;
};

} // namespace shopfloor
