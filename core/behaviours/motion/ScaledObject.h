#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

// An attention pulse: the local scale swells to MaxScale times its own and back, ScaleTime per
// half, until it is stopped; stopping puts the object back at its own scale.
class ScaledObject : public engine::Behaviour {
public:
    float MaxScale = 1.1f;
    float ScaleTime = 0.4f;
    bool Autoscale = false;
    bool scaling = false;
    engine::Tween tw;
    glm::vec3 baseScale{1.0f};
    glm::vec3 largeScale{1.1f};
    bool scaleUp = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetScaling(bool value);

private:
    void PulseHalfEnded();
};

} // namespace shopfloor
