#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

// Each time it is enabled: the local scale starts at startScale and grows (or shrinks) to
// endScale.
class ScaleTween : public engine::Behaviour {
public:
    glm::vec3 startScale{0.0f};
    glm::vec3 endScale{1.0f};
    float duration = 0.0f;
    engine::Ease ease = engine::Ease::OutQuad;

    void OnEnable() override;

private:
    engine::Tween tweener_;
};

} // namespace shopfloor
