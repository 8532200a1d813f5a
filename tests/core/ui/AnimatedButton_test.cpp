/*
 * Drives an AnimatedButton with injected pointer events and checks when its click fires, how its
 * scale moves and when a drag of the surrounding list cancels the click. The fixture puts the
 * button inside a scrolling list; the tests inject a press, move or release at screen coordinates,
 * then step 10 ms frames so the animations advance. Results are read from a click counter, the
 * button's scale, its two state flags and the position of the list's content. Frames must run
 * after a release before a click is expected, since it comes at the end of the release animation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "HudFixture.h"
#include "core/ui/hud/AnimatedButton.h"
#include "engine/ui/ScrollRect.h"

namespace shopfloor::testing {
namespace {

// An animated button in the middle of a vertical list, on frames of 10 ms.
class AnimatedButtonTest : public HudTest {
public:
    // The middle of the 1920x1080 screen. List, content and button are centred on their parents
    // with no offset, so the unscrolled button covers x 860 to 1060 and y 490 to 590.
    static constexpr glm::vec2 kCentre{960.0f, 540.0f};

    void SetUp() override {
        HudTest::SetUp();
        engine::GameObject* list = Widget("List", nullptr, {0.0f, 0.0f}, {400.0f, 400.0f});
        scroll = list->AddComponent<engine::ui::ScrollRect>();
        scroll->horizontal = false;
        engine::GameObject* content = Widget("Content", list, {0.0f, 0.0f}, {400.0f, 1200.0f});
        scroll->content = engine::ui::RectTransform::Of(content);
        engine::GameObject* go = Widget("Button", content, {0.0f, 0.0f}, {200.0f, 100.0f});
        go->AddComponent<engine::ui::Image>();
        button = go->AddComponent<AnimatedButton>();
        button->onClick.Add([this] { ++clicks; });
        Frames(1);
    }

    float ContentY() const { return scroll->content->anchoredPosition.y; }
    glm::vec3 Scale() const { return button->transform()->localScale(); }

    engine::ui::ScrollRect* scroll = nullptr;
    AnimatedButton* button = nullptr;
    int clicks = 0;
};

// After the press, 6 frames make 60 ms, past the 50 ms shrink. After the release, 8 frames end at
// 80 ms, which is 30 ms into the punch, so no click yet; 4 more reach 120 ms, past the 100 ms that
// scale back and punch take together.
TEST_F(AnimatedButtonTest, TheClickComesOnlyAfterTheScaleBackAndThePunch) {
    Events().InjectPointerDown(kCentre);
    Frames(6);
    EXPECT_NEAR(Scale().x, AnimatedButton::PressedScale, 1e-4f) << "pressed, the button shrinks in 0.05 s";
    EXPECT_EQ(clicks, 0);

    Events().InjectPointerUp(kCentre);
    Frames(8); // 0.05 s back to size, then most of the 0.05 s punch
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->_wasClicked);
    Frames(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->_wasClicked);
    EXPECT_NEAR(Scale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Scale().y, 1.0f, 1e-4f);
}

// Pointer scripts, each from an idle button; frames are 10 ms.
TEST_F(AnimatedButtonTest, PressesDuringTheReleaseAndDragsOfTheListDoNotClick) {
    using Script = std::function<void(AnimatedButtonTest&)>;
    // Press and release are injected together, and framesAfter decides how much of the 100 ms
    // release has passed when the next step of a script begins. Scripts use the fixture through a
    // reference, which works because its members are public: a test class could not reach
    // protected ones through a reference to its base.
    auto tap = [](AnimatedButtonTest& t, int framesAfter) {
        t.Events().InjectTap(kCentre);
        t.Frames(framesAfter);
    };
    // Leaves the pointer down, 100 above the centre, so the script must inject the release itself.
    auto drag = [](AnimatedButtonTest& t) {
        t.Events().InjectPointerDown(kCentre);
        t.Frames(2);
        t.Events().InjectPointerMove(kCentre + glm::vec2(0.0f, 60.0f));
        t.Frames(1);
        t.Events().InjectPointerMove(kCentre + glm::vec2(0.0f, 100.0f));
        t.Frames(1);
    };
    // scrolled is compared with the content position at the end of the script, so a script that
    // drags and then puts the content back to 0 expects false.
    struct Case {
        const char* what;
        Script script;
        int clicks;
        bool scrolled;
    };
    const Case cases[] = {
        {"a tap clicks once", [&](AnimatedButtonTest& t) { tap(t, 30); }, 1, false},
        {"a second tap during the release does nothing",
         [&](AnimatedButtonTest& t) {
             // Only 30 ms have passed at the second tap, so the first release is still running.
             tap(t, 3);
             tap(t, 30);
         },
         1, false},
        {"two taps apart click twice",
         [&](AnimatedButtonTest& t) {
             // 200 ms outlast the release, so the button is idle again for the second tap.
             tap(t, 20);
             tap(t, 20);
         },
         2, false},
        {"a press that drags the list scrolls it and does not click",
         [&](AnimatedButtonTest& t) {
             drag(t);
             t.Events().InjectPointerUp(kCentre + glm::vec2(0.0f, 100.0f));
             t.Frames(30);
         },
         0, true},
        {"the drag swallows only its own click",
         [&](AnimatedButtonTest& t) {
             drag(t);
             t.Events().InjectPointerUp(kCentre + glm::vec2(0.0f, 100.0f));
             t.Frames(30);
             t.scroll->content->anchoredPosition.y = 0.0f; // the button back under the pointer
             tap(t, 30);
         },
         1, false},
        {"a release while not interactable is ignored, the next tap clicks",
         [&](AnimatedButtonTest& t) {
             t.Events().InjectPointerDown(kCentre);
             t.Frames(2);
             t.button->interactable = false;
             t.Events().InjectPointerUp(kCentre);
             t.Frames(30);
             t.button->interactable = true;
             tap(t, 30);
         },
         1, false},
        // The release of that drag never reached the button; the next press starts afresh.
        {"a drag released while not interactable does not swallow the next click",
         [&](AnimatedButtonTest& t) {
             drag(t);
             t.button->interactable = false;
             t.Events().InjectPointerUp(kCentre + glm::vec2(0.0f, 100.0f));
             t.Frames(30);
             t.button->interactable = true;
             t.scroll->content->anchoredPosition.y = 0.0f;
             tap(t, 30);
         },
         1, false},
        // Hidden during its release, the button neither clicks late nor stays stuck releasing.
        {"a button switched off during the release clicks again when back",
         [&](AnimatedButtonTest& t) {
             tap(t, 3);
             t.button->gameObject()->SetActive(false);
             t.Frames(30);
             // Checked while the button is still inactive: switching it off must itself clear the
             // flag and restore the scale. The first tap never clicks, so the one expected click
             // belongs to the second.
             EXPECT_FALSE(t.button->_wasClicked);
             EXPECT_NEAR(t.Scale().x, 1.0f, 1e-4f);
             t.button->gameObject()->SetActive(true);
             tap(t, 30);
         },
         1, false},
    };
    // One button serves all cases. The loop resets only the counter and the content position, so a
    // script that changes interactable or the active state must set it back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        scroll->content->anchoredPosition.y = 0.0f;
        c.script(*this);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(ContentY() != 0.0f, c.scrolled) << "content at " << ContentY();
        EXPECT_FALSE(button->_wasClicked);
        EXPECT_FALSE(button->_isDragging);
        EXPECT_NEAR(Scale().x, 1.0f, 1e-4f);
        Frames(30);
    }
}

TEST_F(AnimatedButtonTest, SwitchedOffWhilePressedItGoesBackToItsOwnSize) {
    // A scale other than 1 shows where the base comes from: if enabling read it again, the base
    // would become 2.
    button->transform()->SetLocalScale(glm::vec3(2.0f));
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);
    // The base scale is taken once, when the button is created.
    EXPECT_NEAR(button->_baseButtonScale.x, 1.0f, 1e-6f);
    EXPECT_NEAR(Scale().x, 1.0f, 1e-6f);

    Events().InjectPointerDown(kCentre);
    // 30 ms into the 50 ms shrink, so the disable interrupts a running tween.
    Frames(3);
    EXPECT_LT(Scale().x, 1.0f);
    button->gameObject()->SetActive(false);
    // No frame runs in between, so the disable itself must restore the scale.
    EXPECT_NEAR(Scale().x, 1.0f, 1e-6f);
    Frames(10);
    EXPECT_NEAR(Scale().x, 1.0f, 1e-6f) << "no tween runs on after the disable";
}

TEST_F(AnimatedButtonTest, WithoutAListAroundItADragIsIgnored) {
    // Out of the list: the same press and move, with no scroll view among the parents.
    engine::GameObject* lone = Widget("Lone", nullptr, {0.0f, 300.0f}, {200.0f, 100.0f});
    lone->AddComponent<engine::ui::Image>();
    auto* other = lone->AddComponent<AnimatedButton>();
    int otherClicks = 0;
    other->onClick.Add([&] { ++otherClicks; });
    Frames(1);
    // The button sits 300 above the screen centre, 540 + 300 = 840. The later move of 30 stays
    // within its half width of 100, so the release still lands on it.
    const glm::vec2 at{960.0f, 840.0f};
    Events().InjectPointerDown(at);
    Frames(1);
    Events().InjectPointerMove(at + glm::vec2(30.0f, 0.0f));
    Frames(1);
    Events().InjectPointerUp(at + glm::vec2(30.0f, 0.0f));
    Frames(30);
    EXPECT_FALSE(other->_isDragging);
    EXPECT_EQ(otherClicks, 1) << "the release ran the animation and, as no list took the drag, the click";
    EXPECT_EQ(ContentY(), 0.0f);
}

} // namespace
} // namespace shopfloor::testing
