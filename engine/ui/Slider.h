#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A value between minValue and maxValue, optionally whole numbers, set by code or by pressing and
// dragging along the slider's rectangle.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    // Clamps (and rounds, halves to even, for whole numbers); raises onValueChanged when the
    // value changed.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Changing a bound keeps the value inside the range, notifying when that moves it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    float ClampValue(float v) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(const PointerEventData& e);
};

} // namespace engine::ui
