#pragma once
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"

namespace shopfloor {

// When it starts, turns to random local Euler angles, each axis within its (min, max) range.
class RandomRotation : public engine::Behaviour {
public:
    glm::vec2 xRange{0.0f};
    glm::vec2 yRange{0.0f};
    glm::vec2 zRange{0.0f};

    void Start() override;
};

} // namespace shopfloor
