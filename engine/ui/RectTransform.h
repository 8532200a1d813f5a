#pragma once
#include <typeinfo>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class GraphicRaycaster;
class RectMask2D;
class RectTransform;

// Where a widget lands on screen: the screen position of its pivot, the screen pixels per local
// unit, and its local rectangle (pivot at the origin).
struct RectFrame {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    Rect rect;

    Rect ScreenRect() const { return Rect::FromMinMax(ToScreen(rect.min()), ToScreen(rect.max())); }
    glm::vec2 ToScreen(const glm::vec2& local) const { return origin + scale * local; }
    // False when the frame is scaled to nothing.
    bool ToLocal(const glm::vec2& screen, glm::vec2& local) const;
    // The frame of a child laid out inside this one.
    inline RectFrame Child(const RectTransform& child) const;
    // The same, with the child's local scale already at hand.
    inline RectFrame Child(const RectTransform& child, const glm::vec3& localScale) const;
};

// The placement of a widget inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), pivot (fraction of its own), size beyond the anchors' span and position of the
// pivot from the anchors' reference point. The object's Transform adds only its local scale;
// rotation and local position do not move widgets. A root canvas fills the screen.
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    // The rectangle in local units, relative to the pivot.
    Rect rect() const { return Frame().rect; }
    RectFrame Frame() const;
    Rect ScreenRect() const { return Frame().ScreenRect(); }
    glm::vec2 ScreenPosition() const { return Frame().origin; }
    bool ContainsScreenPoint(const glm::vec2& screen) const;
    // The screen point as a local point relative to the pivot; false when it cannot be mapped.
    bool ScreenPointToLocalPoint(const glm::vec2& screen, glm::vec2& local) const;

    // The pivot relative to the parent's pivot, in the parent's local units.
    glm::vec2 localPosition() const;
    void SetLocalPosition(const glm::vec2& p);
    // Resizes along one axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors at one point of the parent, this size and pivot position from that point.
    void Place(const glm::vec2& anchor, const glm::vec2& position, const glm::vec2& size);
    // Anchors on the parent's corners: fills the parent.
    void Stretch();

    RectTransform* parentRect() const;
    // The reference point of the anchors inside the parent's local rectangle.
    glm::vec2 AnchorReference(const Rect& parentRect) const {
        const glm::vec2 lo = parentRect.min() + anchorMin * parentRect.size();
        const glm::vec2 hi = parentRect.min() + anchorMax * parentRect.size();
        return lo + (hi - lo) * pivot;
    }

    // The RectTransform of an object, or null (a fast lookup used by the hit test).
    static RectTransform* Of(const GameObject* go) {
        // Widgets get theirs right after their transform; the type is final, so comparing the
        // type record's address tells without a cast.
        const auto& c = go->Components();
        if (c.size() > 1) {
            const Component& second = *c[1];
            if (&typeid(second) == &typeid(RectTransform) && !second.IsDestroying()) {
                return static_cast<RectTransform*>(c[1].get());
            }
        }
        return Find(go);
    }
    // The object's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* go);

    // The widget parts on this object, kept up to date by the parts themselves.
    struct Parts {
        Canvas* canvas = nullptr;
        GraphicRaycaster* raycaster = nullptr;
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        RectMask2D* mask = nullptr;
    };
    const Parts& parts() const { return parts_; }
    Parts& MutableParts() { return parts_; }

private:
    static RectTransform* Find(const GameObject* go);
    Parts parts_;
};

inline RectFrame RectFrame::Child(const RectTransform& child, const glm::vec3& s) const {
    const glm::vec2 size = (child.anchorMax - child.anchorMin) * rect.size() + child.sizeDelta;
    RectFrame f;
    f.origin = ToScreen(child.AnchorReference(rect) + child.anchoredPosition);
    f.scale = scale * glm::vec2(s.x, s.y);
    f.rect = {-child.pivot.x * size.x, -child.pivot.y * size.y, size.x, size.y};
    return f;
}

inline RectFrame RectFrame::Child(const RectTransform& child) const {
    return Child(child, child.gameObject()->transform()->localScale());
}

// Registers a widget part on its object's RectTransform for its lifetime.
template <class T>
void AttachPart(GameObject* go, T* part, T* RectTransform::Parts::*slot) {
    RectTransform* rt = RectTransform::Ensure(go);
    if (!(rt->MutableParts().*slot)) {
        rt->MutableParts().*slot = part;
    }
}
template <class T>
void DetachPart(GameObject* go, T* part, T* RectTransform::Parts::*slot) {
    if (RectTransform* rt = RectTransform::Of(go)) {
        if (rt->MutableParts().*slot == part) {
            rt->MutableParts().*slot = nullptr;
        }
    }
}

// A new object with a RectTransform under the given parent.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

} // namespace engine::ui
