/*
 * Checks the arithmetic that turns anchors, pivot, size and position into rectangles, and the way
 * back from screen points to local ones. Each test builds a small tree under a canvas and reads
 * results right after setting the fields, without stepping the world. Screen coordinates start at
 * the lower-left corner, with y growing upward.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace uitest {
namespace {

using RectTransformTest = UiFixture;

struct PlacementCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected; // screen pixels, inside a 400x200 parent whose lower-left corner is at (100, 50)
};

TEST_F(RectTransformTest, ChildRectFollowsAnchorsPivotSizeAndPosition) {
    // sizeDelta is added to the span between the anchors, so it is the size itself when both
    // anchors coincide. "Stretched, inset by 10" gives 400 - 20 = 380 by 200 - 20 = 180. For
    // "top-left corner" the pivot lands at (105, 245) and the rectangle hangs 30 below it, at y
    // 215.
    const PlacementCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, 0}, {250, 130, 100, 40}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {10, -20}, {260, 110, 100, 40}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {50, 30}, {5, -5}, {105, 215, 50, 30}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {50, 30}, {0, 0}, {450, 50, 50, 30}},
        {"stretched, inset by 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {110, 60, 380, 180}},
        {"stretched across the top half", {0, 0.5f}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, {100, 150, 400, 100}},
        {"stretched, pivot off centre, moved", {0, 0}, {1, 1}, {0, 0}, {-100, 0}, {30, 0}, {130, 50, 300, 200}},
    };
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* parent = UiFixture::Widget("Parent", canvas, {100, 50}, {400, 200}, {0, 0}, {0, 0});
    GameObject* child = CreateUIObject("Child", parent->transform());
    RectTransform* rt = RectTransform::Of(child);
    // One child is reused for all cases, so each must assign all five fields or it would inherit
    // values from the case before.
    for (const PlacementCase& c : cases) {
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->anchoredPosition = c.anchoredPosition;
        EXPECT_EQ(rt->ScreenRect(), c.expected) << c.what;
    }
}

TEST_F(RectTransformTest, NestedTreeWithScaleAndCanvasScaleFactor) {
    Screen::width = 1000;
    Screen::height = 500;
    GameObject* canvasObject = CreateCanvas("Canvas");
    canvasObject->GetComponent<Canvas>()->scaleFactor = 2.0f; // 500x250 canvas units
    EXPECT_EQ(RectTransform::Of(canvasObject)->rect().size(), glm::vec2(500, 250));
    EXPECT_EQ(RectTransform::Of(canvasObject)->ScreenRect(), (Rect{0, 0, 1000, 500}));

    // A panel filling the right half, a scaled box inside it, and a button in the box's corner.
    GameObject* half = CreateUIObject("Half", canvasObject->transform());
    RectTransform* halfRt = RectTransform::Of(half);
    halfRt->anchorMin = {0.5f, 0};
    halfRt->anchorMax = {1, 1};
    halfRt->sizeDelta = {0, 0};
    GameObject* box = UiFixture::Widget("Box", half, {0, 0}, {100, 50});
    box->transform()->SetLocalScale({2, 2, 1});
    GameObject* button = UiFixture::Widget("Button", box, {0, 0}, {20, 10}, {1, 1}, {1, 1});

    EXPECT_EQ(ScreenRectOf(half), (Rect{500, 0, 500, 500}));
    // Canvas scale 2 times local scale 2 turns 100x50 units into 400x200 pixels, centred on Half's
    // centre at (750, 250).
    EXPECT_EQ(ScreenRectOf(box), (Rect{550, 150, 400, 200}));
    // The button sits in the box's upper-right corner at (950, 350). Its 20x10 units become 80x40
    // pixels, which puts its lower-left corner at (870, 310).
    EXPECT_EQ(ScreenRectOf(button), (Rect{870, 310, 80, 40}));
    // rect() is in the widget's own units with the pivot as origin, so a pivot in the upper-right
    // corner makes x and y negative.
    EXPECT_EQ(RectTransform::Of(button)->rect(), (Rect{-20, -10, 20, 10}));

    glm::vec2 local;
    ASSERT_TRUE(RectTransform::Of(box)->ScreenPointToLocalPoint({750, 250}, local));
    EXPECT_EQ(local, glm::vec2(0, 0));
    ASSERT_TRUE(RectTransform::Of(box)->ScreenPointToLocalPoint({950, 350}, local));
    // (950 - 750) / 4 = 50 and (350 - 250) / 4 = 25.
    EXPECT_EQ(local, glm::vec2(50, 25));
    ASSERT_TRUE(RectTransform::Of(button)->ScreenPointToLocalPoint({870, 310}, local));
    EXPECT_EQ(local, glm::vec2(-20, -10));
    EXPECT_TRUE(RectTransform::Of(button)->ContainsScreenPoint({900, 330}));
    EXPECT_FALSE(RectTransform::Of(button)->ContainsScreenPoint({950, 350})) << "upper edge is outside";

    // A zero scale squeezes the box into one point, so there is no way back from screen to local
    // and the conversion reports failure.
    box->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(RectTransform::Of(box)->ScreenPointToLocalPoint({750, 250}, local));
}

TEST_F(RectTransformTest, LocalPositionIsThePivotFromTheParentPivot) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* parent = UiFixture::Widget("Parent", canvas, {0, 0}, {400, 200});
    GameObject* child = UiFixture::Widget("Child", parent, {0, 0}, {10, 10}, {0, 1}, {0.5f, 0.5f});
    RectTransform* rt = RectTransform::Of(child);
    // The child's anchor is the parent's upper-left corner, which lies at (-200, 100) from the
    // parent's central pivot.
    EXPECT_EQ(rt->localPosition(), glm::vec2(-200, 100));
    rt->SetLocalPosition({30, -40});
    // Setting the local position is turned back into an offset from the anchor: 30 + 200 = 230 and
    // -40 - 100 = -140.
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(230, -140));
    EXPECT_EQ(rt->localPosition(), glm::vec2(30, -40));
    EXPECT_EQ(rt->ScreenPosition(), glm::vec2(960 + 30, 540 - 40));

    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->SetSizeWithCurrentAnchors(0, 100);
    EXPECT_EQ(rt->rect().width, 100);
    // Axis 0 is the width. The anchors now span the parent's full 400, so a width of 100 needs 100
    // - 400 = -300.
    EXPECT_EQ(rt->sizeDelta.x, -300);
}

TEST_F(RectTransformTest, RootCanvasFillsTheScreenWhateverItsPlacement) {
    Screen::width = 800;
    Screen::height = 600;
    GameObject* canvas = CreateCanvas("Canvas");
    RectTransform* rt = RectTransform::Of(canvas);
    // These values would shrink and shift an ordinary widget, but a root canvas takes its
    // rectangle from the screen.
    rt->sizeDelta = {5, 5};
    rt->anchoredPosition = {100, 100};
    EXPECT_EQ(rt->ScreenRect(), (Rect{0, 0, 800, 600}));
    // A nested canvas is laid out like any widget.
    GameObject* nested = CreateCanvas("Nested", 0, canvas->transform());
    // With its centre 50 from the lower-left corner on both axes, a 100x100 canvas spans 0 to 100.
    RectTransform::Of(nested)->Place({0, 0}, {50, 50}, {100, 100});
    EXPECT_EQ(ScreenRectOf(nested), (Rect{0, 0, 100, 100}));
    EXPECT_FALSE(nested->GetComponent<Canvas>()->isRootCanvas());
}

} // namespace
} // namespace uitest
