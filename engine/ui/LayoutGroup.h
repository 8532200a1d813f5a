#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

// Per-child settings for a layout container: leave the child out, or the size it asks for when
// the container controls child sizes (-1: none, taken as 0).
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
};

// A container that places its active children in sibling order inside its rectangle less the
// padding. Children are anchored at the container's top-left corner. Layout runs every frame
// after LateUpdate, before pointer events are handled, and on SetLayout.
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void SetLayout();
    // The children it places, in order.
    std::vector<RectTransform*> LayoutChildren() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // size: the container's rectangle size; children: what LayoutChildren returned.
    virtual void Arrange(const glm::vec2& size, const std::vector<RectTransform*>& children) = 0;
    // Places a child by its top-left corner, measured from the container's top-left corner
    // (y downwards), with this size.
    static void PlaceChild(RectTransform& child, const glm::vec2& topLeft, const glm::vec2& size);
    // The child's size as it stands (its anchors' span in the container plus its size delta).
    static glm::vec2 CurrentSize(const RectTransform& child, const glm::vec2& containerSize);
    static float Preferred(const RectTransform& child, int axis);
};

// A row (horizontal) or column (vertical) of children with spacing between them. Controlling a
// child's size gives it its preferred size; force-expand shares out the free space.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

protected:
    void ArrangeAlong(int mainAxis, const glm::vec2& size, const std::vector<RectTransform*>& children);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    void Arrange(const glm::vec2& size, const std::vector<RectTransform*>& children) override {
        ArrangeAlong(0, size, children);
    }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    void Arrange(const glm::vec2& size, const std::vector<RectTransform*>& children) override {
        ArrangeAlong(1, size, children);
    }
};

// Cells of one size filled from the upper-left corner, row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

protected:
    void Arrange(const glm::vec2& size, const std::vector<RectTransform*>& children) override;
};

} // namespace engine::ui
