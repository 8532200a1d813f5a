#pragma once
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class CanvasGroup;
}

namespace shopfloor {

// The camera flash: a white overlay that fades in and out once.
class WhiteBlinkScreen : public engine::Behaviour {
public:
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    float inDuration = 0.1f;
    engine::Ease inEase = engine::Ease::OutQuad;
    float outDuration = 0.4f;
    engine::Ease outEase = engine::Ease::InQuad;

    void DoBlink();
    void OnDestroy() override;

private:
    engine::Sequence blink_;
};

} // namespace shopfloor
