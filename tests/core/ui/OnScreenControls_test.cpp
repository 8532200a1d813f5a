/*
 * Drives the touch controls with injected pointer events and checks what comes out: the look
 * area's drag notification, the joystick's place and the gamepad stick value it produces, and a
 * button's pressed state. One more test switches the controller groups through the input system,
 * without a pointer. In the pointer tests the widgets are built and wired first, then a frame runs
 * so that they start, and each injected event gets a frame of its own before the next event or
 * check. The look area's drag event is static, so a handler added to it outlives the widgets and
 * has to be removed by its token.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/vec2.hpp>

#include "HudFixture.h"
#include "core/ui/hud/ControllerRotationAreaUI.h"
#include "core/ui/hud/JoystickControllerUI.h"
#include "core/ui/hud/PlayerControllersUI.h"
#include "core/ui/hud/TouchButtonUI.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenControl.h"
#include "engine/ui/CanvasGroup.h"
#include "store/PlayerInputSystem.h"

namespace shopfloor::testing {
namespace {

// Compares each component with a tolerance, since the expected values come out of float divisions
// and scalings that need not be exact.
void ExpectVec(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

using OnScreenControlsTest = HudTest;

TEST_F(OnScreenControlsTest, ALookDragIsScaledByTheScreenHeight) {
    std::vector<glm::vec2> raised;
    // The handler captures the local vector by reference while the event is static, so it must be
    // removed before this test returns, or a later drag would write to a dead vector.
    const auto token =
        ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Add([&](glm::vec2 v) { raised.push_back(v); });
    struct Case {
        const char* what;
        int screenHeight;
        float multiplier;
        glm::vec2 move;
        glm::vec2 expected;
    };
    // The expected value is move / height * 300 * multiplier: 108 / 1080 * 300 = 30, and 54 / 1080
    // * 300 * 2 = 30. With a height of 0 the divisor becomes 480, so 48 / 480 * 300 = 30.
    const Case cases[] = {
        {"108 px up on a 1080 px screen", 1080, 1.0f, {0.0f, 108.0f}, {0.0f, 30.0f}},
        {"a drag across the whole height turns 300", 1080, 1.0f, {0.0f, -1080.0f}, {0.0f, -300.0f}},
        {"the area's multiplier scales it further", 1080, 2.0f, {54.0f, 0.0f}, {30.0f, 0.0f}},
        {"a screen reporting no height divides by 480", 0, 1.0f, {48.0f, 0.0f}, {30.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* area = Widget("LookArea", nullptr, {0.0f, 0.0f}, {1920.0f, 1080.0f});
        area->AddComponent<engine::ui::Image>();
        area->AddComponent<ControllerRotationAreaUI>()->multiplier = c.multiplier;
        // Set before the first frame, because the area reads the height as it starts. Going back
        // to 1080 afterwards shows that the drag uses the height taken then and not the current
        // one.
        engine::Screen::height = c.screenHeight;
        Frames(1); // the area starts and takes the height
        engine::Screen::height = 1080;
        raised.clear();

        // A downward drag starts at the top row so that its press lands inside the area: from 1079
        // a move of -1080 ends at -1. The others start at 300, so 108 px up ends at 408.
        const glm::vec2 from{960.0f, c.move.y < 0.0f ? 1079.0f : 300.0f};
        Events().InjectPointerDown(from);
        Frames(1);
        Events().InjectPointerMove(from + c.move);
        Frames(1);
        Events().InjectPointerUp(from + c.move);
        Frames(1);
        // An assert and not an expect, because the next line indexes the first element.
        ASSERT_EQ(raised.size(), 1u) << "one drag notification, nothing for its begin and end";
        ExpectVec(raised[0], c.expected);
        // Destroys the parent and the area with it, so that the next case does not have two
        // full-screen areas answering the same press.
        engine::Destroy(area->transform()->parent()->gameObject());
        Frames(1);
    }
    ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Remove(token);
}

// The joystick area fills the screen; the joystick rests low on the left, its stick writes the
// left stick of the virtual gamepad.
class JoystickTest : public HudTest {
public:
    // Relative to the middle of the area, so on the 1920 x 1080 screen the joystick rests around
    // (260, 240).
    static constexpr glm::vec2 kRest{-700.0f, -300.0f};

    void SetUp() override {
        HudTest::SetUp();
        engine::GameObject* area = Widget("JoystickArea", nullptr, {0.0f, 0.0f}, {1920.0f, 1080.0f});
        area->AddComponent<engine::ui::Image>();
        engine::GameObject* joystick = Widget("Joystick", area, kRest, {200.0f, 200.0f});
        group = joystick->AddComponent<engine::ui::CanvasGroup>();
        // Authored as not interactable, which is the state ExpectResting wants back after each
        // drag.
        group->interactable = false;
        engine::GameObject* stickObject = Widget("Stick", joystick, {0.0f, 0.0f}, {80.0f, 80.0f});
        stick = stickObject->AddComponent<engine::OnScreenStick>();
        stick->controlPath = "<Gamepad>/leftStick";
        stick->movementRange = 50.0f;
        ui = area->AddComponent<JoystickControllerUI>();
        // Has to be set before the frame below, in which the controller starts and records the
        // joystick's position as the one to return to.
        ui->_mainJoystickObject = group;
        Frames(1);
    }

    // In the area's coordinates, the same ones as kRest and Case::placed, and not in screen
    // pixels.
    glm::vec2 JoystickAt() const { return engine::ui::RectTransform::Of(group->gameObject())->localPosition(); }
    // Read from the input system instead of the stick component, so a check also covers the path
    // from the stick to the gamepad control.
    glm::vec2 StickValue() { return engine::InputSystem::Of(world).ReadControl("<Gamepad>/leftStick"); }
    // The full state between drags. An interrupted drag has to restore all of it, above all the
    // zero stick value, or the player would keep walking with no finger down.
    void ExpectResting() {
        ExpectVec(JoystickAt(), kRest);
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
        EXPECT_FALSE(group->interactable);
        EXPECT_FALSE(ui->_isDragging);
        ExpectVec(StickValue(), {0.0f, 0.0f});
    }

    engine::ui::CanvasGroup* group = nullptr;
    engine::OnScreenStick* stick = nullptr;
    JoystickControllerUI* ui = nullptr;
};

TEST_F(JoystickTest, ADragPlacesTheJoystickUnderTheFingerAndItsEndPutsItBack) {
    ExpectVec(glm::vec2(ui->_controllerBasePos), kRest);
    struct Case {
        const char* what;
        glm::vec2 press;
        // The press as a point of the area (its pivot in the middle of the screen).
        glm::vec2 placed;
    };
    const Case cases[] = {
        {"lower left corner", {0.0f, 0.0f}, {-960.0f, -540.0f}},
        {"upper right corner", {1919.0f, 1079.0f}, {959.0f, 539.0f}},
        {"screen centre", {960.0f, 540.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Points into the screen from either corner, so the pointer stays on it: from (1919, 1079)
        // it goes to (1879, 1049). Its length is 50, exactly the stick's range, so the expected
        // value (0.8, 0.6) is full deflection without clamping.
        const glm::vec2 toward = c.press.x > 1000.0f ? glm::vec2(-40.0f, -30.0f) : glm::vec2(40.0f, 30.0f);
        Events().InjectPointerDown(c.press);
        Frames(1);
        Events().InjectPointerMove(c.press + toward);
        Frames(1);
        EXPECT_TRUE(ui->_isDragging);
        // Still the point of the press after the finger has moved 50 px: the joystick stays where
        // it was put and the stick alone follows. The point is the press minus (960, 540), so 1919
        // becomes 959.
        ExpectVec(JoystickAt(), c.placed);
        EXPECT_FLOAT_EQ(group->alpha, JoystickControllerUI::DraggingAlpha);
        EXPECT_TRUE(group->interactable);
        ExpectVec(StickValue(), toward / 50.0f);

        Events().InjectPointerUp(c.press + toward);
        Frames(1);
        ExpectResting();
    }
}

TEST_F(JoystickTest, InputSwitchedOffMidDragLetsGoOfTheStick) {
    Events().InjectPointerDown({400.0f, 300.0f});
    Frames(1);
    Events().InjectPointerMove({450.0f, 300.0f});
    Frames(1);
    // 50 px to the right over a range of 50 is full deflection, so there is a value to let go of.
    ExpectVec(StickValue(), {1.0f, 0.0f});

    ui->HandleInput(false);
    Frames(1);
    ExpectResting();
    // The finger is still down here. Neither its further move nor its release may bring the
    // switched-off drag back.
    Events().InjectPointerMove({400.0f, 350.0f});
    Frames(1);
    ExpectResting();
    Events().InjectPointerUp({400.0f, 350.0f});
    Frames(1);
    ExpectResting();

    // Back on, the next drag works as before.
    ui->HandleInput(true);
    Events().InjectPointerDown({400.0f, 300.0f});
    Frames(1);
    Events().InjectPointerMove({400.0f, 325.0f});
    Frames(1);
    // 25 px up over a range of 50 gives 0.5.
    ExpectVec(StickValue(), {0.0f, 0.5f});
    // Hiding the controls mid-drag lets go as well.
    ui->gameObject()->SetActive(false);
    Frames(1);
    ui->gameObject()->SetActive(true);
    ExpectResting();
}

TEST_F(OnScreenControlsTest, TheControllerTypeChoosesWhichGroupIsShown) {
    // Created before the controllers that listen to it. No frame runs before the first change
    // below, so the listening has to be in place as soon as the component is added.
    auto* input = world.CreateGameObject("PlayerInputSystem")->AddComponent<PlayerInputSystem>();
    engine::GameObject* standard = world.CreateGameObject("Standard");
    engine::GameObject* alternative = world.CreateGameObject("Alternative");
    auto* controllers = world.CreateGameObject("Controllers")->AddComponent<PlayerControllersUI>();
    controllers->_standardControllersGroup = standard;
    controllers->_alternativeControllersGroup = alternative;

    // Goes both ways, because new objects start active and a single pass would not show that a
    // hidden group comes back.
    for (const bool isAlternative : {true, false, true}) {
        SCOPED_TRACE(isAlternative ? "to alternative" : "to standard");
        input->ChangeControllerType(isAlternative);
        EXPECT_EQ(standard->activeSelf(), !isAlternative);
        EXPECT_EQ(alternative->activeSelf(), isAlternative);
    }

    // With the player disabled both groups are hidden whatever the type; with the player enabled
    // the type picks one of the two.
    const struct {
        bool playerEnabled;
        bool alternative;
        bool standardShown;
        bool alternativeShown;
    } states[] = {{true, false, true, false}, {true, true, false, true}, {false, false, false, false}, {false, true, false, false}};
    for (const auto& s : states) {
        SCOPED_TRACE(::testing::Message() << "player " << s.playerEnabled << ", alternative " << s.alternative);
        // Written directly and not through ChangeControllerType, so that the groups checked below
        // are the work of OnPlayerObjectStateChanged.
        input->IsAlternativeRotationControllerEnabled = s.alternative;
        controllers->OnPlayerObjectStateChanged(s.playerEnabled);
        EXPECT_EQ(standard->activeSelf(), s.standardShown);
        EXPECT_EQ(alternative->activeSelf(), s.alternativeShown);
    }

    // Gone, it no longer listens.
    engine::Destroy(controllers->gameObject());
    Frames(1);
    // The groups are objects of their own and survive the controllers. With this one off, a
    // listener left behind would switch it on again at the change to standard.
    standard->SetActive(false);
    input->ChangeControllerType(false);
    EXPECT_FALSE(standard->activeSelf());
}

TEST_F(OnScreenControlsTest, ATouchButtonKnowsWhileItIsPressed) {
    engine::GameObject* go = Widget("Touch", nullptr, {0.0f, 0.0f}, {200.0f, 200.0f});
    go->AddComponent<engine::ui::Image>();
    auto* touch = go->AddComponent<TouchButtonUI>();
    Frames(1);
    // The middle of the screen, which is also the middle of the 200 x 200 button.
    Events().InjectPointerDown({960.0f, 540.0f});
    Frames(1);
    EXPECT_TRUE(touch->IsTouched());
    Events().InjectPointerUp({960.0f, 540.0f});
    Frames(1);
    EXPECT_FALSE(touch->IsTouched());
}

} // namespace
} // namespace shopfloor::testing
