#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

// Each time it is enabled: jumps to startPosition and moves to targetPosition, once or back and
// forth for ever.
class MoveTween : public engine::Behaviour {
public:
    bool localMove = false;
    glm::vec3 startPosition{0.0f};
    glm::vec3 targetPosition{0.0f};
    float duration = 0.5f;
    bool loop = false;
    engine::Ease ease = engine::Ease::InOutQuad;
    engine::Tween tweener;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace shopfloor
