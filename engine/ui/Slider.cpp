/*
 * Clamping, change detection and notification all sit in Set, which the setters here end in. A
 * press or drag becomes a fraction of the slider's screen rectangle, then a value in the range,
 * then a call to Set. Changing a bound re-applies the current value the same way.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Slider::ClampValue(float v) const {
    float out = v < minValue ? minValue : (v > maxValue ? maxValue : v);
    if (wholeNumbers) {
        out = std::nearbyint(out);
    }
    return out;
}

void Slider::Set(float v, bool notify) {
    const float next = ClampValue(v);
    if (next == value) {
        return;
    }
    // Stored before raising, so a listener that reads value sees the new one, and setting that
    // same value again from a listener returns early.
    value = next;
    if (notify) {
        onValueChanged.Raise(value);
    }
}

void Slider::SetMinValue(float v) {
    minValue = v;
    Set(value, true);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    Set(value, true);
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers = v;
    Set(value, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) {
        return 0.0f;
    }
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsActive() && IsInteractable()) {
        SetFromPointer(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsActive() && IsInteractable()) {
        SetFromPointer(e);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    const RectTransform* rt = RectTransform::Of(gameObject());
    if (!rt) {
        return;
    }
    const Rect r = rt->ScreenRect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float extent = horizontal ? r.width : r.height;
    if (extent <= 0.0f) {
        return;
    }
    float n = horizontal ? (e.position.x - r.x) / extent : (e.position.y - r.y) / extent;
    // n grows rightwards and upwards, so the two opposite directions mirror it: a press a quarter
    // in from the left gives 0.75 for RightToLeft.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) {
        n = 1.0f - n;
    }
    SetNormalizedValue(n);
}

} // namespace engine::ui
