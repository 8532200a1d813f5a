#pragma once
#include "engine/core/GameObject.h"
#include "engine/content/Sprite.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

// Something drawn in a canvas; with raycastTarget it is what the pointer hits.
class Graphic : public Behaviour {
public:
    Color color = Colors::white;
    bool raycastTarget = true;

    // The alpha it shows with: its own times the canvas groups above it.
    float EffectiveAlpha() const;

    void Awake() override;
    void OnDestroy() override;
};

// A sprite (none: a plain rectangle), tinted by the colour; fillAmount (0 to 1) is how much of it
// a filled image shows. The sprite belongs to the content or to whoever made it.
class Image : public Graphic {
public:
    const Sprite* sprite = nullptr;
    float fillAmount = 1.0f;

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
};

} // namespace engine::ui
