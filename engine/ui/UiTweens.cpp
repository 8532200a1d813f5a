/*
 * Builds tweens that move one value of a widget to a target over a duration, reading and writing
 * it through a getter and setter pair. The lambdas capture the widget's raw pointer, so the tween
 * must not run past the widget's life; passing that pointer as the target ties the two together.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Tween Fade(Graphic* graphic, float alpha, float duration) {
    return Tween::To<float>(
        graphic, [graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; }, alpha, duration);
}

Tween Fade(CanvasGroup* group, float alpha, float duration) {
    return Tween::To<float>(
        group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration);
}

Tween AnchorPos(RectTransform* rect, const glm::vec2& to, float duration) {
    return Tween::To<glm::vec2>(
        rect, [rect] { return rect->anchoredPosition; }, [rect](glm::vec2 p) { rect->anchoredPosition = p; }, to,
        duration);
}

Tween AnchorPosX(RectTransform* rect, float to, float duration) {
    // Writes x alone, so a tween of y can run on the same rect beside it, whereas AnchorPos writes
    // both axes.
    return Tween::To<float>(
        rect, [rect] { return rect->anchoredPosition.x; }, [rect](float x) { rect->anchoredPosition.x = x; }, to,
        duration);
}

Tween AnchorPosY(RectTransform* rect, float to, float duration) {
    return Tween::To<float>(
        rect, [rect] { return rect->anchoredPosition.y; }, [rect](float y) { rect->anchoredPosition.y = y; }, to,
        duration);
}

} // namespace engine::ui
