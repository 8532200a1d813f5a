/*
 * Moves a content rectangle relative to a view rectangle and reports its position as a fraction
 * per axis. Edges are compared in screen pixels, and the differences are turned into
 * anchored-position units through ContentScale. Drags go through SetContentAnchoredPosition, which
 * clamps first and raises onValueChanged only if the content really moved.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine::ui {

const RectTransform* ScrollRect::View() const {
    if (const RectTransform* v = viewport.Get()) {
        return v;
    }
    return RectTransform::Of(gameObject());
}

// Needs both rectangles, which callers check first. Widening keeps the pivot's side fixed: content
// 0 to 60 in a view 100 wide becomes 0 to 100 with pivot 0, and -40 to 60 with pivot 1.
Rect ScrollRect::ContentBounds() const {
    const RectTransform* c = content.Get();
    const RectTransform* v = View();
    Rect b = c->ScreenRect();
    const Rect view = v->ScreenRect();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? b.width : b.height;
        const float viewSize = axis == 0 ? view.width : view.height;
        const float excess = viewSize - size;
        if (excess > 0.0f) {
            const float center = (axis == 0 ? b.center().x : b.center().y) - excess * (c->pivot[axis] - 0.5f);
            if (axis == 0) {
                b.x = center - viewSize * 0.5f;
                b.width = viewSize;
            } else {
                b.y = center - viewSize * 0.5f;
                b.height = viewSize;
            }
        }
    }
    return b;
}

glm::vec2 ScrollRect::ContentScale() const {
    const RectTransform* parent = content->parentRect();
    const glm::vec2 s = parent ? parent->Frame().scale : glm::vec2(1.0f);
    // anchoredPosition is in the parent's units, so the parent's scale applies. Zero becomes 1
    // because callers divide by it.
    return {s.x != 0.0f ? s.x : 1.0f, s.y != 0.0f ? s.y : 1.0f};
}

float ScrollRect::NormalizedAlong(int axis) const {
    if (!content || !View()) {
        return 0.0f;
    }
    const Rect b = ContentBounds();
    const Rect view = View()->ScreenRect();
    const float hidden = b.size()[axis] - view.size()[axis];
    if (hidden <= 0.001f) {
        return view.min()[axis] > b.min()[axis] ? 1.0f : 0.0f;
    }
    // View 0 to 100 and content -50 to 150 hide 100, so the result is 50 / 100 = 0.5.
    return (view.min()[axis] - b.min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedAlong(int axis, float v) {
    RectTransform* c = content.Get();
    if (!c || !View()) {
        return;
    }
    const Rect b = ContentBounds();
    const Rect view = View()->ScreenRect();
    const float hidden = b.size()[axis] - view.size()[axis];
    if (hidden <= 0.0f) {
        return;
    }
    const glm::vec2 before = c->anchoredPosition;
    // Solves NormalizedAlong for the content's lower edge: v = 1 with 100 hidden puts it 100 below
    // the view's.
    const float targetMin = view.min()[axis] - v * hidden;
    c->anchoredPosition[axis] += (targetMin - b.min()[axis]) / ContentScale()[axis];
    Changed(before);
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& p) {
    // Each axis reports for itself, so listeners can be called twice.
    SetNormalizedAlong(0, p.x);
    SetNormalizedAlong(1, p.y);
}

void ScrollRect::SetContentAnchoredPosition(const glm::vec2& p) {
    RectTransform* c = content.Get();
    if (!c) {
        return;
    }
    const glm::vec2 before = c->anchoredPosition;
    if (horizontal) {
        c->anchoredPosition.x = p.x;
    }
    if (vertical) {
        c->anchoredPosition.y = p.y;
    }
    Clamp();
    Changed(before);
}

void ScrollRect::Clamp() {
    RectTransform* c = content.Get();
    if (movementType != MovementType::Clamped || !c || !View()) {
        return;
    }
    const Rect b = ContentBounds();
    const Rect view = View()->ScreenRect();
    const glm::vec2 scale = ContentScale();
    for (int axis = 0; axis < 2; ++axis) {
        const float minOffset = view.min()[axis] - b.min()[axis];
        const float maxOffset = view.max()[axis] - b.max()[axis];
        float offset = 0.0f;
        // The bounds are at least as large as the view, so only one side can show a gap. Content
        // 20 to 220 in a view 0 to 100 gives minOffset -20 and moves back by 20.
        if (minOffset < -0.001f) {
            offset = minOffset;
        } else if (maxOffset > 0.001f) {
            offset = maxOffset;
        }
        c->anchoredPosition[axis] += offset / scale[axis];
    }
}

void ScrollRect::Changed(const glm::vec2& before) {
    if (content && content->anchoredPosition != before) {
        onValueChanged.Raise(normalizedPosition());
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) {
        return;
    }
    dragging_ = true;
    // From the press, so the content follows the finger from where it went down.
    pointerStart_ = e.pressPosition;
    contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) {
        return;
    }
    // Measured from the start of the drag, not added up per event, so clamping does not make the
    // content drift from the pointer.
    const glm::vec2 local = (e.position - pointerStart_) / ContentScale();
    SetContentAnchoredPosition(contentStart_ + local);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

} // namespace engine::ui
