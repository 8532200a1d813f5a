/*
 * Checks where the horizontal, vertical and grid groups put their children, compared as screen
 * rectangles with y growing upward. Container() builds a box at a fixed place and records its
 * widgets in creation order, and Rects() reads them back in that order, so expected lists do not
 * follow later sibling changes. Layout runs during a world step, or at once through SetLayout() or
 * Canvas::ForceUpdateCanvases().
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

namespace uitest {
namespace {

class LayoutTest : public UiFixture {
protected:
    // A 500x300 container whose lower-left corner is at (100, 100), with children of the sizes given.
    template <class G>
    G* Container(const std::vector<glm::vec2>& sizes) {
        GameObject* canvas = CreateCanvas("Canvas");
        // The box spans x 100 to 600 and y 100 to 400 on screen, and the expected numbers in the
        // tests start from these edges.
        GameObject* box = Widget("Box", canvas, {100, 100}, {500, 300}, {0, 0}, {0, 0});
        G* group = box->AddComponent<G>();
        for (size_t i = 0; i < sizes.size(); ++i) {
            children.push_back(Widget("C" + std::to_string(i), box, {0, 0}, sizes[i]));
        }
        return group;
    }
    std::vector<Rect> Rects() {
        std::vector<Rect> out;
        for (GameObject* c : children) {
            out.push_back(ScreenRectOf(c));
        }
        return out;
    }
    std::vector<GameObject*> children;
};

TEST_F(LayoutTest, HorizontalRowInSiblingOrder) {
    auto* row = Container<HorizontalLayoutGroup>({{100, 50}, {60, 80}, {40, 40}});
    row->padding = {10, 10, 20, 20};
    row->spacing = 5;
    world.Step(0.02f);
    // Each x adds the previous width and the spacing: 110 + 100 + 5 = 215, then 215 + 60 + 5 =
    // 280. The tops align at 400 - 20 = 380, so heights 50, 80 and 40 give y 330, 300 and 340.
    EXPECT_EQ(Rects(), (std::vector<Rect>{{110, 330, 100, 50}, {215, 300, 60, 80}, {280, 340, 40, 40}}));

    // Reordering, hiding and ignoring children changes the row.
    children[2]->transform()->SetAsFirstSibling();
    children[1]->SetActive(false);
    children[0]->AddComponent<LayoutElement>()->ignoreLayout = true;
    children[0]->GetComponent<RectTransform>()->anchoredPosition = {777, -5};
    row->SetLayout();
    EXPECT_EQ(ScreenRectOf(children[2]), (Rect{110, 340, 40, 40}));
    // A child that ignores layout is skipped by the pass and keeps the position set by hand.
    EXPECT_EQ(RectTransform::Of(children[0])->anchoredPosition, glm::vec2(777, -5));
}

TEST_F(LayoutTest, HorizontalAlignmentAndExpansion) {
    struct Case {
        const char* what;
        TextAnchor align;
        bool controlWidth, controlHeight, expandWidth, expandHeight;
        std::vector<Rect> expected;
    };
    // Two children 100 wide leave 300 of the 500 free. Centring starts them at 100 + 150 = 250 and
    // right alignment at 100 + 300 = 400. Expanding makes two slots of 250, so the second starts
    // at 350, and only controlled children also grow to fill their slot.
    const Case cases[] = {
        {"middle centre", TextAnchor::MiddleCenter, false, false, false, false,
         {{250, 225, 100, 50}, {350, 210, 100, 80}}},
        {"lower right", TextAnchor::LowerRight, false, false, false, false, {{400, 100, 100, 50}, {500, 100, 100, 80}}},
        {"expanded slots, sizes kept", TextAnchor::UpperLeft, false, false, true, false,
         {{100, 350, 100, 50}, {350, 320, 100, 80}}},
        {"controlled and expanded", TextAnchor::UpperLeft, true, true, true, true,
         {{100, 100, 250, 300}, {350, 100, 250, 300}}},
    };
    for (const Case& c : cases) {
        World local;
        // The stored pointers belong to the previous case's world, so they must go before
        // Container() appends new ones.
        children.clear();
        auto* row = Container<HorizontalLayoutGroup>({{100, 50}, {100, 80}});
        row->childAlignment = c.align;
        row->childControlWidth = c.controlWidth;
        row->childControlHeight = c.controlHeight;
        row->childForceExpandWidth = c.expandWidth;
        row->childForceExpandHeight = c.expandHeight;
        // This loop never steps the local world, so the layout has to be forced before the
        // rectangles are read.
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(Rects(), c.expected) << c.what;
    }
}

TEST_F(LayoutTest, VerticalColumnWithPreferredSizes) {
    auto* column = Container<VerticalLayoutGroup>({{100, 50}, {100, 50}, {100, 50}});
    column->spacing = 10;
    column->childControlHeight = true;
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    children[1]->AddComponent<LayoutElement>()->preferredHeight = 120;
    children[0]->AddComponent<LayoutElement>()->preferredHeight = 30;
    children[2]->AddComponent<LayoutElement>()->preferredHeight = 30;
    world.Step(0.02f);
    // The preferred heights replace the widgets' own 50. From the top at 400: 400 - 30 = 370, 370
    // - 10 - 120 = 240, 240 - 10 - 30 = 200.
    EXPECT_EQ(Rects(), (std::vector<Rect>{{100, 370, 500, 30}, {100, 240, 500, 120}, {100, 200, 500, 30}}));
}

TEST_F(LayoutTest, GridFillsRowsThenColumns) {
    auto* grid = Container<GridLayoutGroup>({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    grid->cellSize = {100, 100};
    grid->spacing = {20, 10};
    grid->padding = {10, 0, 10, 0};
    world.Step(0.02f);
    // 500 wide with padding 10 fits 4 cells of 100 with 20 between them.
    EXPECT_EQ(Rects(), (std::vector<Rect>{{110, 290, 100, 100},
                                          {230, 290, 100, 100},
                                          {350, 290, 100, 100},
                                          {470, 290, 100, 100},
                                          {110, 180, 100, 100}}));

    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    // Five cells in two columns need three rows. The third starts at 180 - 110 = 70, below the
    // box's lower edge at 100, so overflowing cells are neither shrunk nor moved.
    grid->SetLayout();
    // Two columns of three rows, filled down each column.
    EXPECT_EQ(Rects(), (std::vector<Rect>{{110, 290, 100, 100},
                                          {110, 180, 100, 100},
                                          {110, 70, 100, 100},
                                          {230, 290, 100, 100},
                                          {230, 180, 100, 100}}));
}

TEST_F(LayoutTest, LayoutRunsBeforePointerEvents) {
    auto* row = Container<HorizontalLayoutGroup>({{100, 100}, {100, 100}});
    children[0]->AddComponent<Image>();
    children[1]->AddComponent<Image>();
    world.Step(0.02f);
    children[1]->transform()->SetAsFirstSibling();
    (void)row;
    // The point lies in the first slot, x 100 to 200, which the last step gave to C0. Finding C1
    // there shows that the reorder was laid out before the raycast of the same step.
    Events().InjectPointerMove({150, 350});
    world.Step(0.02f);
    EXPECT_EQ(Events().PointerData()->pointerCurrentRaycast.gameObject.Get(), children[1]);
}

} // namespace
} // namespace uitest
