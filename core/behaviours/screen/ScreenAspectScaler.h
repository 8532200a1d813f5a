#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace shopfloor {

// Grows or shrinks an object with the screen's shape against a reference screen, late each frame.
class ScreenAspectScaler : public engine::Behaviour {
public:
    glm::vec2 referenceScreenSize{1920.0f, 1080.0f};
    glm::vec3 referenceScale{1.0f};
    float scale = 0.0f;
    float lastAspectRatio = 0.0f;

    void LateUpdate() override;
};

} // namespace shopfloor
