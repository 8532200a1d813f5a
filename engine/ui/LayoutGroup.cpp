/*
 * Lays out the children of a container by writing their anchors, size delta and anchored position.
 * SetLayout measures the container, gathers the children that take part and hands both to the
 * concrete group's Arrange, which works out the slots and ends in PlaceChild for each child. A
 * group is in the world's registry only between OnEnable and OnDisable. Nothing is kept between
 * runs: a size the group does not control is read back from the child, where the previous run
 * wrote it.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiRegistry.h"

namespace engine::ui {

void LayoutGroup::OnEnable() { UiRegistry::For(*gameObject()->world()).Add(this); }
void LayoutGroup::OnDisable() { UiRegistry::For(*gameObject()->world()).Remove(this); }

void LayoutGroup::SetLayout() {
    const RectTransform* rt = RectTransform::Of(gameObject());
    if (!rt) {
        return;
    }
    Arrange(rt->rect().size(), LayoutChildren());
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf() || go->IsDestroying()) {
            continue;
        }
        RectTransform* rt = RectTransform::Of(go);
        const LayoutElement* le = go->GetComponent<LayoutElement>();
        // A disabled LayoutElement has no say, so its child stays in the layout.
        if (rt && !(le && le->enabled() && le->ignoreLayout)) {
            out.push_back(rt);
        }
    }
    return out;
}

// anchoredPosition places the pivot and y grows upwards, hence the pivot offset and the negated y.
// Top left (10, 20), size (100, 40) and pivot (0.5, 0.5) give (60, -40).
void LayoutGroup::PlaceChild(RectTransform& child, const glm::vec2& topLeft, const glm::vec2& size) {
    child.anchorMin = child.anchorMax = glm::vec2(0.0f, 1.0f);
    child.sizeDelta = size;
    child.anchoredPosition = {topLeft.x + size.x * child.pivot.x, -topLeft.y - size.y * (1.0f - child.pivot.y)};
}

// Anchors from 0 to 1 in a container 200 wide with a delta of -20 give 180. Once PlaceChild has
// joined the anchors, the delta alone is the size, so repeated layouts keep it.
glm::vec2 LayoutGroup::CurrentSize(const RectTransform& child, const glm::vec2& containerSize) {
    return (child.anchorMax - child.anchorMin) * containerSize + child.sizeDelta;
}

float LayoutGroup::Preferred(const RectTransform& child, int axis) {
    const LayoutElement* le = child.gameObject()->GetComponent<LayoutElement>();
    // A missing or disabled element and an unset size all end as 0, so such a child stays without
    // extent on a controlled axis unless expansion gives it some.
    const float v = le && le->enabled() ? (axis == 0 ? le->preferredWidth : le->preferredHeight) : -1.0f;
    return std::max(0.0f, v);
}

// Both axes share this code: main indexes the vectors (0 for a row, 1 for a column) and cross is
// the other one. With 320 of inner width, three children of 60 and spacing 10, used is 200 and
// extra is 40. Controlled children grow to 100; others stay 60 wide in slots of 100.
void HorizontalOrVerticalLayoutGroup::ArrangeAlong(int main, const glm::vec2& size,
                                                   const std::vector<RectTransform*>& children) {
    const int cross = 1 - main;
    const glm::vec2 start(padding.left, padding.top);
    const glm::vec2 inner(size.x - padding.left - padding.right, size.y - padding.top - padding.bottom);
    const glm::vec2 align = AlignmentFactors(childAlignment);
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const size_t n = children.size();
    // Must come before the spacing sum: n is unsigned, so n - 1 would wrap around for an empty
    // list.
    if (n == 0) {
        return;
    }

    std::vector<glm::vec2> sizes(n);
    float used = spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 current = CurrentSize(*children[i], size);
        for (int axis = 0; axis < 2; ++axis) {
            sizes[i][axis] = control[axis] ? Preferred(*children[i], axis) : current[axis];
        }
        // Across the main axis nothing is shared, so each child gets the full inner extent.
        // Expansion has no effect here unless the size is controlled too.
        if (control[cross] && expand[cross]) {
            sizes[i][cross] = inner[cross];
        }
        used += sizes[i][main];
    }
    // Free space shared out equally: it grows controlled children, or widens the slots of others.
    const float extra = expand[main] ? std::max(0.0f, inner[main] - used) / static_cast<float>(n) : 0.0f;
    float total = used + extra * static_cast<float>(n);
    if (control[main]) {
        for (glm::vec2& s : sizes) {
            s[main] += extra;
        }
    }
    // When the children overflow, the difference is negative and a factor of 0.5 lets them stick
    // out equally at both ends.
    float pos = start[main] + (inner[main] - total) * align[main];
    for (size_t i = 0; i < n; ++i) {
        const float slot = control[main] ? sizes[i][main] : sizes[i][main] + extra;
        glm::vec2 topLeft;
        // A child of 60 in a slot of 100 with factor 0.5 starts 20 into its slot.
        topLeft[main] = pos + (slot - sizes[i][main]) * align[main];
        topLeft[cross] = start[cross] + (inner[cross] - sizes[i][cross]) * align[cross];
        PlaceChild(*children[i], topLeft, sizes[i]);
        pos += slot + spacing;
    }
}

void GridLayoutGroup::Arrange(const glm::vec2& size, const std::vector<RectTransform*>& children) {
    const int n = static_cast<int>(children.size());
    if (n == 0) {
        return;
    }
    const glm::vec2 inner(size.x - padding.left - padding.right, size.y - padding.top - padding.bottom);
    auto fit = [](float space, float cell, float gap) {
        // Cells need one gap fewer than their number, so one gap is added to the space first: 320
        // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps rounding
        // from losing a cell that just fits.
        return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
    };
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    // At least 1, as ceilDiv divides by it.
    const int count = std::max(1, constraintCount);
    int cols = 1;
    int rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rows = ceilDiv(n, cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = ceilDiv(n, rows);
    } else if (startAxis == Axis::Horizontal) {
        cols = fit(inner.x, cellSize.x, spacing.x);
        rows = ceilDiv(n, cols);
    } else {
        rows = fit(inner.y, cellSize.y, spacing.y);
        cols = ceilDiv(n, rows);
    }
    // Columns first along a row when filling horizontally, rows first down a column otherwise.
    const int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : ceilDiv(n, rows);
    const int usedRows = startAxis == Axis::Horizontal ? ceilDiv(n, cols) : std::min(rows, n);
    // Alignment moves the cells in use, not the full capacity: two children in a row with room for
    // five are centred as a block of two. Filling down columns with a fixed count of 3, four
    // children make 2 rows and so use just 2 columns.
    const glm::vec2 block(usedCols * cellSize.x + (usedCols - 1) * spacing.x,
                          usedRows * cellSize.y + (usedRows - 1) * spacing.y);
    const glm::vec2 align = AlignmentFactors(childAlignment);
    const glm::vec2 origin(padding.left + (inner.x - block.x) * align.x, padding.top + (inner.y - block.y) * align.y);
    for (int i = 0; i < n; ++i) {
        const int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
        const int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
        const glm::vec2 topLeft = origin + glm::vec2(col * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y));
        PlaceChild(*children[static_cast<size_t>(i)], topLeft, cellSize);
    }
}

} // namespace engine::ui
