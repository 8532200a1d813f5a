#pragma once
#include <glm/vec2.hpp>

#include "engine/tween/Tween.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class RectTransform;

// Widget tweens on the generic tween engine. Each tween's target is the widget part it drives,
// so Tween::KillTweensOf(part) stops it and destroying the part ends it.

// The alpha of a text's or image's colour.
Tween Fade(Graphic* graphic, float alpha, float duration);
// The alpha of a canvas group.
Tween Fade(CanvasGroup* group, float alpha, float duration);
// The anchored position, both axes or one.
Tween AnchorPos(RectTransform* rect, const glm::vec2& to, float duration);
Tween AnchorPosX(RectTransform* rect, float to, float duration);
Tween AnchorPosY(RectTransform* rect, float to, float duration);

} // namespace engine::ui
