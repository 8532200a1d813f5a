#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// A scroll view: dragging moves its content inside the viewport (its own rectangle unless one is
// set). Widgets inside forward their drags to it. Clamped movement keeps the content covering the
// viewport; content smaller than the viewport does not move. Normalized position 0 is the left or
// bottom end, 1 the right or top end.
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    Event<glm::vec2> onValueChanged;

    glm::vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(const glm::vec2& p);
    float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
    float verticalNormalizedPosition() const { return NormalizedAlong(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAlong(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAlong(1, v); }
    // The content's anchored position, set directly (clamped when movement is clamped).
    void SetContentAnchoredPosition(const glm::vec2& p);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    const RectTransform* View() const;
    // The content's screen rectangle, widened to the viewport's size where it is smaller.
    Rect ContentBounds() const;
    float NormalizedAlong(int axis) const;
    void SetNormalizedAlong(int axis, float v);
    // Content screen units per content local unit.
    glm::vec2 ContentScale() const;
    void Clamp();
    void Changed(const glm::vec2& before);

    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
};

} // namespace engine::ui
