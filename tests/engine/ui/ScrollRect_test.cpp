#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace uitest {
namespace {

// A vertical list: a 400x300 viewport at the screen centre, content 1000 high anchored at its top.
class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* canvas = CreateCanvas("Canvas");
        GameObject* view = Panel("View", canvas, {0, 0}, {400, 300});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* contentObject = Widget("Content", view, {0, 0}, {400, 1000}, {0.5f, 1.0f}, {0.5f, 1.0f});
        content = RectTransform::Of(contentObject);
        scroll->content = content;
        scroll->onValueChanged.Add([this](glm::vec2 p) { heard.push_back(p); });
        // An entry near the top of the content and one far below the viewport.
        top = Widget("Top", contentObject, {0, -50}, {400, 100}, {0.5f, 1.0f});
        top->AddComponent<Image>();
        top->AddComponent<Button>()->onClick.Add([this] { ++topClicks; });
        bottom = Widget("Bottom", contentObject, {0, -950}, {400, 100}, {0.5f, 1.0f});
        bottom->AddComponent<Image>();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    GameObject* top = nullptr;
    GameObject* bottom = nullptr;
    int topClicks = 0;
    std::vector<glm::vec2> heard;
};

TEST_F(ScrollRectTest, NormalizedPositionMovesTheContent) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "starts at the top";
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 700.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 350.0f);
    scroll->SetVerticalNormalizedPosition(1.0f); // "scroll to the top"
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.0f);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_FLOAT_EQ(heard[1].y, 0.5f);
}

TEST_F(ScrollRectTest, DragScrollsClampedAndEntriesClipToTheViewport) {
    const glm::vec2 topCentre = ScreenRectOf(top).center();
    EXPECT_EQ(Events().RaycastTop(topCentre), top);
    EXPECT_EQ(Events().RaycastTop(ScreenRectOf(bottom).center()), nullptr) << "outside the viewport";

    // Dragging up from the top entry scrolls the list and does not press the entry.
    Events().InjectPointerDown(topCentre);
    Events().InjectPointerMove(topCentre + glm::vec2(30, 200));
    Events().InjectPointerUp(topCentre + glm::vec2(30, 200));
    world.Step(0.02f);
    EXPECT_EQ(content->anchoredPosition, glm::vec2(0, 200)) << "horizontal movement is off";
    EXPECT_EQ(topClicks, 0);

    // Far beyond the end it stops at the bottom.
    Events().InjectPointerDown({960, 540});
    Events().InjectPointerMove({960, 3000});
    Events().InjectPointerUp({960, 3000});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 700.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    EXPECT_EQ(Events().RaycastTop(ScreenRectOf(bottom).center()), bottom);
    EXPECT_EQ(Events().RaycastTop({960, 540}), scroll->gameObject()) << "between entries the list itself";

    // A tap without moving still clicks an entry.
    scroll->SetVerticalNormalizedPosition(1.0f);
    Tap(topCentre);
    EXPECT_EQ(topClicks, 1);
}

TEST_F(ScrollRectTest, ContentSmallerThanTheViewportStays) {
    content->sizeDelta.y = 200;
    scroll->SetContentAnchoredPosition({0, 150});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.0f);
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    scroll->SetContentAnchoredPosition({0, 150});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 150.0f);
}

TEST_F(ScrollRectTest, ForwardedDragsScrollTheList) {
    // A widget that handles drags itself passes them on, as an animated button does.
    PointerEventData e;
    e.pressPosition = {960, 530};
    e.position = {960, 540};
    scroll->OnBeginDrag(e);
    e.position = {960, 640};
    scroll->OnDrag(e);
    scroll->OnEndDrag(e);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 110.0f);
}

} // namespace
} // namespace uitest
