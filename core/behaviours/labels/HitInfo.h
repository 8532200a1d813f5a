#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}
namespace engine::ui {
class Text;
}

namespace shopfloor {

// A floating label that punches in and fades its background and text in, and fades both out on
// Hide.
class HitInfo : public engine::Behaviour {
public:
    engine::Handle<engine::SpriteRenderer> bg;
    engine::Handle<engine::ui::Text> text;
    glm::vec3 punch{0.0f};
    float punchDuration = 0.0f;
    int punchVibrato = 10;
    float punchElasticity = 1.0f;
    engine::Ease scaleEase = engine::Ease::OutQuad;
    float scaleDelay = 0.0f;
    float startAlpha = 0.0f;
    float targetAlpha = 1.0f;
    float fadeDuration = 0.0f;
    engine::Ease fadeEase = engine::Ease::OutQuad;
    float fadeDelay = 0.0f;

    void Start() override;
    // onComplete runs when both have faded out.
    void Hide(std::function<void()> onComplete);

private:
    engine::Tween FadeBackground(float to);
    engine::Tween FadeText(float to);
};

} // namespace shopfloor
