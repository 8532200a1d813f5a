/*
 * Feeds keys, sticks, drags and fingers into a simulated store and checks what comes out as player
 * movement and rotation. Injected device state takes effect when a frame is stepped, so the tests
 * inject, step, and then read. One group reads through the player input system, which combines the
 * input map with rotation drags. The other group reads the gamepad control that an on-screen drag
 * area writes from touches. Drag and touch tracking state is static, so tests compare against a
 * baseline or undo what they add.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/geometric.hpp>

#include "StoreFixture.h"
#include "core/Utils.h"
#include "core/ui/hud/ControllerRotationAreaUI.h"
#include "engine/content/Resources.h"
#include "store/Inputs.h"
#include "store/OnScreenDragArea.h"

namespace shopfloor::testing {
namespace {

class PlayerInputTest : public StoreTest {
public:
    glm::vec2 MoveInput() const { return inputSystem->GetPlayerMovementInput(); }
};

// The table runs against the input map the store ships with. A row has either a key or a stick,
// and the unused one stays null, which picks the branch in the loop.
TEST_F(PlayerInputTest, TheShippedMapMovesWithTheRightStickAndWasdAndTurnsWithTheLeftStick) {
    struct Case {
        const char* name;
        const char* key;     // a key held, or
        const char* stick;   // a stick pushed
        glm::vec2 value;
        glm::vec2 move;
        glm::vec2 rotate;
    };
    const Case cases[] = {
        {"W", "w", nullptr, {}, {0, 1}, {0, 0}},
        {"S", "s", nullptr, {}, {0, -1}, {0, 0}},
        {"A", "a", nullptr, {}, {-1, 0}, {0, 0}},
        {"D", "d", nullptr, {}, {1, 0}, {0, 0}},
        {"right stick", nullptr, "<Gamepad>/rightStick", {0.5f, -0.25f}, {0.5f, -0.25f}, {0, 0}},
        {"left stick", nullptr, "<Gamepad>/leftStick", {0.3f, 0.6f}, {0, 0}, {0.3f, 0.6f}},
    };
    Build();
    // The player would move and turn the camera; only the input is looked at here.
    player->LockControls();
    Frames(1);
    // A fatal check, because the next line and the rest of the test need a loaded map.
    ASSERT_NE(inputSystem->Inputs(), nullptr);
    EXPECT_TRUE(inputSystem->Inputs()->Player().enabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.key) {
            Input().SetKey(c.key, true);
        } else {
            Input().SetStick(c.stick, c.value);
        }
        // The injected value reaches the actions during this step; a read before it would still
        // see the state of the previous row.
        Frames(1);
        EXPECT_EQ(MoveInput(), c.move);
        EXPECT_EQ(inputSystem->GetPlayerRotationInput(), c.rotate);
        if (c.key) {
            Input().SetKey(c.key, false);
        } else {
            // Put back to zero so that the next row starts from rest; without this the right stick
            // would still add movement while the left stick is tested.
            Input().SetStick(c.stick, {0, 0});
        }
        Frames(1);
        EXPECT_EQ(MoveInput(), glm::vec2(0.0f));
    }
    // Disabled, the actions read zero.
    inputSystem->HandleInputs(false);
    Input().SetKey("w", true);
    Frames(1);
    EXPECT_EQ(MoveInput(), glm::vec2(0.0f));
    // W stays held while the inputs are off, so the expected (0, 1) shows that switching them on
    // picks up a held key without a new press.
    inputSystem->HandleInputs(true);
    Frames(1);
    EXPECT_EQ(MoveInput(), glm::vec2(0, 1));
}

// Four ways of failing to load give a null map and a log entry that names the cause. The second
// half shows that the input system and the player keep running without a map.
TEST_F(PlayerInputTest, ABrokenOrMissingMapIsNamedInTheLogAndTheInputsReadZero) {
    const std::filesystem::path dir = folders.Root() / "content" / "input";
    std::filesystem::create_directories(dir);
    // Well-formed JSON with a Player map that has Move but no Rotate, so loading fails on the
    // missing action and not on parsing.
    std::ofstream(dir / "NoRotate.json")
        << R"({"name": "Inputs", "maps": [{"name": "Player", "actions": [{"name": "Move", "type": "PassThrough"}], "bindings": []}]})";
    std::ofstream(dir / "Broken.json") << "{\"maps\": [";
    // The root is global; the next SetUp points it back at the shipped content.
    engine::Resources::SetContentRoot(folders.Root() / "content");
    struct Case {
        const char* name;
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"missing file", "input/Missing.json", "input/Missing.json"},
        {"map without Rotate", "input/NoRotate.json", "lacks the action \"Player/Rotate\""},
        {"broken JSON", "input/Broken.json", "Broken"},
        {"not a content path", "../input/Player.json", "../input/Player.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per row, so that a message logged for an earlier path cannot satisfy
        // this one.
        engine::LogCapture log;
        EXPECT_EQ(Inputs::Load(c.path), nullptr);
        EXPECT_TRUE(log.Contains(c.logged));
    }
    // The path is replaced inside the creation batch, before the input system wakes and loads its
    // map.
    Build([&] { inputSystem->inputMapPath = "input/Missing.json"; });
    Input().SetKey("w", true);
    Input().SetStick("<Gamepad>/leftStick", {1, 0});
    Frames(2);
    EXPECT_EQ(inputSystem->Inputs(), nullptr);
    EXPECT_EQ(MoveInput(), glm::vec2(0.0f));
    EXPECT_EQ(inputSystem->GetPlayerRotationInput(), glm::vec2(0.0f));
    // The controls are not locked here, so a body still at the origin shows that the zero input
    // also holds on its way through the player.
    EXPECT_EQ(player->transform()->position(), glm::vec3(0.0f));
}

TEST_F(PlayerInputTest, ADragOverridesTheStickForOneReadAndTheAlternativeControlIgnoresTheStick) {
    Build();
    player->LockControls();
    std::vector<bool> changes;
    // The event is static and the lambda refers to a local vector, so the handler has to be
    // removed before the test ends.
    const auto token = PlayerInputSystem::e_OnControllerTypeChanged.Add([&](bool v) { changes.push_back(v); });
    Frames(1);
    Input().SetStick("<Gamepad>/leftStick", {0.5f, 0});
    Frames(1);

    // Off: a drag wins once, then the stick again. The pending value moves halfway to the drag.
    ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Raise({0, 30});
    EXPECT_NEAR(inputSystem->GetPlayerRotationInput().y, 30 * 1.3f * 0.5f, 1e-4f);
    // The first read used up the pending drag, so this one falls back to the stick that is still
    // pushed.
    EXPECT_EQ(inputSystem->GetPlayerRotationInput(), glm::vec2(0.5f, 0));

    // On: the stick has no effect; without drags the input is zero.
    inputSystem->ChangeControllerType(true);
    EXPECT_TRUE(inputSystem->IsAlternativeRotationControllerEnabled);
    EXPECT_EQ(inputSystem->GetPlayerRotationInput(), glm::vec2(0.0f));
    inputSystem->ChangeRotationSensitivity(2.0f);
    // The factor scales a base of 120 degrees per second: 2 * 120 = 240.
    EXPECT_EQ(inputSystem->RotationInputSensitivity(), 240.0f);
    // Each drag aims at 10 * 1.3 * 2 = 26. No read comes between them, so the second continues
    // from the pending value the first one left.
    ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Raise({10, 0});
    ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Raise({10, 0});
    // Two drags: 13 then 13 + (26 - 13) / 2 with the factor 2.
    EXPECT_NEAR(inputSystem->GetPlayerRotationInput().x, 19.5f, 1e-4f);
    EXPECT_EQ(inputSystem->GetPlayerRotationInput(), glm::vec2(0.0f));

    // Frame-time smoothing moves only dt / 2 of the way.
    inputSystem->useDeltaTime = true;
    ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Raise({100, 0});
    EXPECT_NEAR(inputSystem->GetPlayerRotationInput().x, 100 * 2 * 1.3f * 0.01f, 1e-3f);

    inputSystem->ChangeControllerType(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    PlayerInputSystem::e_OnControllerTypeChanged.Remove(token);
}

// Covers the whole path from the drag event through the input system to the camera. Looking up is
// a negative pitch, hence the sign.
TEST_F(PlayerInputTest, ADragTurnsTheCameraThroughThePlayer) {
    Build();
    Frames(1);
    ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Raise({0, 30});
    Frames(1);
    // 19.5 units of input at 120 degrees per second over one frame: 46.8 degrees up.
    EXPECT_NEAR(Utils::GetEuler360Rotation(camera->transform()->eulerAngles().x), -46.8f, 0.01f);
    // No new drag arrived, so the camera has to stay where it is; a drag that was not used up
    // would turn it again.
    Frames(1);
    EXPECT_NEAR(Utils::GetEuler360Rotation(camera->transform()->eulerAngles().x), -46.8f, 0.01f);
}

// Counts the calls per action, which shows both a missing callback and a doubled one.
class Receiver : public IPlayerActions {
public:
    int moves = 0;
    int rotates = 0;
    void OnMove(const engine::InputAction::CallbackContext&) override { ++moves; }
    void OnRotate(const engine::InputAction::CallbackContext&) override { ++rotates; }
};

TEST_F(PlayerInputTest, CallbackReceiversAreRegisteredOnceAndReplacedBySetCallbacks) {
    Build();
    player->LockControls();
    Receiver first;
    Receiver second;
    Inputs::PlayerActions actions = inputSystem->Inputs()->Player();
    actions.AddCallbacks(&first);
    // Adding the same receiver twice must still give one call per change, and a null receiver is
    // accepted without effect.
    actions.AddCallbacks(&first);
    actions.AddCallbacks(nullptr);
    Input().SetStick("<Gamepad>/rightStick", {1, 0});
    Frames(1);
    EXPECT_EQ(first.moves, 1);
    // Replaces the registered receivers, so the first one hears nothing of the left stick below.
    actions.SetCallbacks(&second);
    Input().SetStick("<Gamepad>/leftStick", {1, 0});
    Frames(1);
    EXPECT_EQ(first.rotates, 0);
    EXPECT_EQ(second.rotates, 1);
    // Leaves no receiver registered. Both are locals that are gone before TearDown destroys the
    // world, so a registration left behind would point at dead objects.
    actions.RemoveCallbacks(&second);
    // A new value, 0.5 after 1, so there is a change that a receiver still registered would be
    // told about.
    Input().SetStick("<Gamepad>/leftStick", {0.5f, 0});
    Frames(1);
    EXPECT_EQ(second.rotates, 1);
}

class DragAreaTest : public StoreTest {
public:
    // Meant to be called from the callback given to Build, so that the path, side and scale are
    // set before the area wakes.
    OnScreenDragArea* Area(const std::string& name, OnScreenAllowedArea allowed, const char* path, glm::vec2 scale = {1, 1}) {
        auto* area = world->CreateGameObject(name)->AddComponent<OnScreenDragArea>();
        area->_controlPath = path;
        area->_startDragAllowedArea = allowed;
        area->_inputScale = scale;
        return area;
    }
    // Reads the raw control and not an action, so the result does not depend on the input map.
    glm::vec2 Control(const char* path) { return Input().ReadControl(path); }
};

TEST_F(DragAreaTest, AllowedAreasSplitTheScreenAtTheMiddleLine) {
    struct Case {
        OnScreenAllowedArea area;
        float x;
        bool inside;
    };
    // The middle is x = 960 and belongs to neither half: 959 is left, 961 is right. A value
    // outside the enum allows nothing.
    const Case cases[] = {
        {OnScreenAllowedArea::WholeScreen, 0, true},       {OnScreenAllowedArea::LeftSide, 959, true},
        {OnScreenAllowedArea::LeftSide, 960, false},       {OnScreenAllowedArea::RightSide, 960, false},
        {OnScreenAllowedArea::RightSide, 961, true},       {static_cast<OnScreenAllowedArea>(7), 100, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnScreenAllowedAreaUtility::IsScreenPointInAllowedArea(c.area, {c.x, 500}), c.inside) << c.x;
    }
}

TEST_F(DragAreaTest, AFollowedFingerGivesItsFrameDeltaScaledAndZeroAtRestOrWhenLifted) {
    Build([&] { Area("Look", OnScreenAllowedArea::RightSide, "<Gamepad>/leftStick", {0.5f, 2.0f}); });
    auto* area = engine::GameObject::Find("Look")->GetComponent<OnScreenDragArea>();
    Frames(1);
    Input().FingerDown(1, {1500, 500});
    Frames(1);
    ASSERT_EQ(area->_currentFinger, 1);
    // The finger moves by (10, 5). The area keeps that raw delta and writes it times the scale
    // (0.5, 2) to the control, which gives (5, 10); the result is not limited to 1.
    Input().FingerMove(1, {1510, 505});
    Frames(1);
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(5, 10));
    EXPECT_EQ(area->_inputValue, glm::vec2(10, 5));
    // The player's rotation reads it through the "Rotate" action at the next input step.
    Frames(1);
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(0, 0));
    EXPECT_EQ(area->_inputValue, glm::vec2(0, 0));
    // Measured from the last position and not from the press: 1490 - 1510 = -20, times 0.5 is -10.
    Input().FingerMove(1, {1490, 505});
    Frames(1);
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(-10, 0));
    Input().FingerUp(1, {1490, 505});
    Frames(1);
    EXPECT_FALSE(area->_currentFinger.has_value());
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(0, 0));
}

TEST_F(DragAreaTest, AFingerFromTheWrongHalfOrASecondFingerIsNeverFollowed) {
    Build([&] { Area("Look", OnScreenAllowedArea::RightSide, "<Gamepad>/leftStick"); });
    auto* area = engine::GameObject::Find("Look")->GetComponent<OnScreenDragArea>();
    Frames(1);
    Input().FingerDown(1, {400, 500});
    Frames(1);
    // Where the finger went down decides, so sliding into the right half later does not start a
    // drag.
    Input().FingerMove(1, {1400, 500});
    Frames(1);
    EXPECT_FALSE(area->_currentFinger.has_value());
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(0, 0));
    Input().FingerUp(1, {1400, 500});

    Input().FingerDown(2, {1500, 500});
    Frames(1);
    // This finger lands in the allowed half too, but the area is already following finger 2.
    // Moving or lifting finger 3 must not disturb that.
    Input().FingerDown(3, {1600, 500});
    Frames(1);
    EXPECT_EQ(area->_currentFinger, 2);
    Input().FingerMove(3, {1650, 500});
    Frames(1);
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(0, 0));
    Input().FingerUp(3, {1650, 500});
    Frames(1);
    EXPECT_EQ(area->_currentFinger, 2);
    Input().FingerMove(2, {1504, 500});
    Frames(1);
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(4, 0));
}

TEST_F(DragAreaTest, TouchTrackingIsSharedSoOneDisabledAreaDoesNotStopTheOther) {
    // The user count is static, so the test measures the change from here instead of expecting
    // absolute numbers.
    const int before = TouchTracking::Users();
    OnScreenDragArea* look = nullptr;
    OnScreenDragArea* move = nullptr;
    Build([&] {
        look = Area("Look", OnScreenAllowedArea::RightSide, "<Gamepad>/leftStick");
        move = Area("Move", OnScreenAllowedArea::LeftSide, "<Gamepad>/rightStick");
    });
    Frames(1);
    EXPECT_EQ(TouchTracking::Users(), before + 2);
    move->SetEnabled(false);
    EXPECT_TRUE(TouchTracking::IsEnabled());
    Input().FingerDown(1, {1500, 500});
    Frames(1);
    Input().FingerMove(1, {1506, 500});
    Frames(1);
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(6, 0));
    // The finger is still down. Disabling has to drop it and zero the control at once, since no
    // frame runs before the checks; otherwise the last delta would go on turning the player.
    look->SetEnabled(false);
    EXPECT_EQ(TouchTracking::Users(), before);
    EXPECT_EQ(Control("<Gamepad>/leftStick"), glm::vec2(0, 0));
    EXPECT_FALSE(look->_currentFinger.has_value());
}

} // namespace
} // namespace shopfloor::testing
