/*
 * Feeds raw key and stick state into a World and checks what the actions of an InputActionAsset
 * make of it. Most tests follow one path: enable the asset, set controls through InputSystem or an
 * on-screen stick, run world.Step, then read values or recorded callbacks. The step matters
 * because the actions take up new control state there. Controls keep their last value between
 * steps, so a test that reuses its World has to release what it pressed. The last test needs no
 * World, as it only parses JSON and reads the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenControl.h"

using namespace engine;

namespace {

// One over the square root of two: two keys at right angles give a vector of length 1, since
// 0.7071 squared twice is 1, not the 1.414 of a plain sum.
constexpr float kDiagonal = 0.70710678f;

// Each caller owns a fresh asset, so enabling it or setting its devices and mask in one test
// leaves the others alone.
std::unique_ptr<InputActionAsset> LoadPlayerMap() {
    return InputActionAsset::LoadFromFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/input/Player.json");
}

void ExpectVec(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(InputActionTest, PlayerMapGivesMoveFromKeysAndRightStickAndRotateFromLeftStick) {
    World world;
    auto asset = LoadPlayerMap();
    ASSERT_TRUE(asset);
    InputAction* move = asset->FindAction("Player/Move", true);
    // An action can be found by its id as well as by its name; the name check below shows which
    // action the id belongs to.
    InputAction* rotate = asset->FindAction("867e7247-2381-45e1-83f0-109781c90db9");
    ASSERT_TRUE(move && rotate);
    EXPECT_EQ(rotate->name(), "Rotate");
    EXPECT_EQ(move->type(), InputActionType::PassThrough);
    asset->Enable();
    InputSystem& input = InputSystem::Of(world);

    struct Case {
        std::vector<std::string> keys;
        glm::vec2 move;
    };
    // Opposite keys cancel before the length is brought to 1: W, S and D sum to (1, 0), which
    // stays (1, 0) and is not shortened to a diagonal.
    const std::vector<Case> cases = {
        {{}, {0, 0}},
        {{"w"}, {0, 1}},
        {{"s"}, {0, -1}},
        {{"a"}, {-1, 0}},
        {{"w", "d"}, {kDiagonal, kDiagonal}},
        {{"s", "a"}, {-kDiagonal, -kDiagonal}},
        {{"a", "d"}, {0, 0}},
        {{"w", "s", "d"}, {1, 0}},
    };
    for (const Case& c : cases) {
        // Keys stay held from one case to the next, so all four are let go first. A key released
        // and pressed again before the same step ends up held.
        for (const char* key : {"w", "a", "s", "d"}) {
            input.SetKey(key, false);
        }
        for (const std::string& key : c.keys) {
            input.SetKey(key, true);
        }
        world.Step(0.02f);
        SCOPED_TRACE(testing::PrintToString(c.keys));
        ExpectVec(move->ReadValue(), c.move);
        ExpectVec(rotate->ReadValue(), {0, 0});
    }

    // The gamepad's right stick moves, its left stick turns.
    for (const char* key : {"w", "a", "s", "d"}) {
        // The last case leaves W, S and D down. Their value of length 1 would outweigh the stick
        // below, whose length is only 0.5.
        input.SetKey(key, false);
    }
    input.SetStick("<Gamepad>/rightStick", {0.3f, -0.4f});
    input.SetStick("<Gamepad>/leftStick", {-0.5f, 0.25f});
    world.Step(0.02f);
    ExpectVec(move->ReadValue(), {0.3f, -0.4f});
    ExpectVec(rotate->ReadValue(), {-0.5f, 0.25f});

    // Of a key and a stick at once, the one pushed further gives the value.
    input.SetKey("d", true);
    world.Step(0.02f);
    // The key has length 1 against the stick's 0.5 and replaces it whole; adding the two would
    // have given x = 1.3.
    ExpectVec(move->ReadValue(), {1, 0});
    input.SetKey("d", false);
    world.Step(0.02f);
    // The stick was not set again: its earlier value is still held and shows once the key is gone.
    ExpectVec(move->ReadValue(), {0.3f, -0.4f});
}

TEST(InputActionTest, OnScreenStickWritesTheVirtualGamepadControlTheMapBinds) {
    World world;
    auto asset = LoadPlayerMap();
    ASSERT_TRUE(asset);
    asset->Enable();
    InputAction* rotate = asset->FindAction("Rotate");
    InputAction* move = asset->FindAction("Move");

    GameObject* go = world.CreateGameObject("LookStick");
    auto* stick = go->AddComponent<OnScreenStick>();
    // Has to be the same path that the map binds to Rotate, as this string is the only link
    // between the stick and the action.
    stick->controlPath = "<Gamepad>/leftStick";
    stick->movementRange = 50.0f;

    // The press fixes the origin that drags are measured from. A drag of 25 pixels over a range of
    // 50 gives 0.5.
    stick->OnPointerDown({300, 200});
    stick->OnDrag({325, 200});
    world.Step(0.02f);
    ExpectVec(rotate->ReadValue(), {0.5f, 0});
    ExpectVec(move->ReadValue(), {0, 0});

    stick->OnDrag({300, 100}); // past the range: clamped to length 1
    world.Step(0.02f);
    // Measured from the press at (300, 200), the drag is (0, -100), twice the range. Measured from
    // the previous drag point, x would not be 0.
    ExpectVec(rotate->ReadValue(), {0, -1});
    ExpectVec(stick->knobOffset(), {0, -50});

    stick->OnPointerUp();
    world.Step(0.02f);
    ExpectVec(rotate->ReadValue(), {0, 0});

    // A stick switched off while held lets go of its control.
    stick->OnPointerDown({0, 0});
    stick->OnDrag({50, 0});
    world.Step(0.02f);
    ExpectVec(rotate->ReadValue(), {1, 0});
    // No OnPointerUp comes here, so without the release on deactivation Rotate would stay at (1,
    // 0).
    go->SetActive(false);
    world.Step(0.02f);
    ExpectVec(rotate->ReadValue(), {0, 0});
}

TEST(InputActionTest, EnablingIsASwitchAndDisabledActionsReadZero) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    InputActionAsset asset;
    asset.name = "Test";
    InputActionMap& map = asset.AddActionMap("Player");
    InputAction& move = map.AddAction("Move", InputActionType::Value);
    // A composite may leave out directions: with only up and down bound, W gives (0, 1).
    move.AddCompositeBinding("2DVector").With("up", "<Keyboard>/w").With("down", "<Keyboard>/s");
    InputAction& look = map.AddAction("Look", InputActionType::PassThrough, "<Gamepad>/leftStick");

    std::vector<std::string> trace;
    // Builds a callback that logs the phase, the action and y with six decimals, such as "started
    // Move 1.000000". It holds trace by reference, so trace has to outlive every event raised
    // below.
    auto record = [&](const char* what) {
        return [&trace, what](const InputAction::CallbackContext& c) {
            trace.push_back(std::string(what) + " " + c.action->name() + " " + std::to_string(c.ReadValue<glm::vec2>().y));
        };
    };
    move.started.Add(record("started"));
    move.performed.Add(record("performed"));
    move.canceled.Add(record("canceled"));
    look.performed.Add(record("performed"));
    look.canceled.Add(record("canceled"));

    // Both controls are set while the actions are off. InputSystem keeps the state anyway, so the
    // first step after Enable picks it up without a new press.
    input.SetKey("w", true);
    input.SetStick("<Gamepad>/leftStick", {0, 0.5f});
    world.Step(0.02f);
    EXPECT_FALSE(map.enabled());
    ExpectVec(move.ReadValue(), {0, 0}); // not enabled yet
    EXPECT_TRUE(trace.empty());

    asset.Enable();
    asset.Enable();
    EXPECT_TRUE(map.enabled());
    world.Step(0.02f);
    ExpectVec(move.ReadValue(), {0, 1});
    ExpectVec(look.ReadValue(), {0, 0.5f});
    EXPECT_EQ(trace, (std::vector<std::string>{"started Move 1.000000", "performed Move 1.000000",
                                               "performed Look 0.500000"}));

    trace.clear();
    input.SetKey("w", false);
    world.Step(0.02f);
    // Look adds no entry, because its stick has not changed since the last step.
    EXPECT_EQ(trace, (std::vector<std::string>{"canceled Move 0.000000"}));

    // Enabled twice, disabled once: off, reading zero, and the pass-through action in progress
    // is canceled.
    trace.clear();
    input.SetKey("w", true);
    world.Step(0.02f);
    // Disabling takes effect at once: the value reads zero and the cancel callback has run before
    // the next step.
    move.Disable();
    map.FindAction("Look")->Disable();
    EXPECT_FALSE(move.enabled());
    // The map counts as enabled while one of its actions is: false here with both off, true again
    // below with Move alone.
    EXPECT_FALSE(map.enabled());
    ExpectVec(move.ReadValue(), {0, 0});
    EXPECT_EQ(trace.back(), "canceled Look 0.000000");
    world.Step(0.02f);
    ExpectVec(move.ReadValue(), {0, 0});

    // Only the action enabled again reads its controls.
    move.Enable();
    world.Step(0.02f);
    // W has been held since before the Disable, so Move reads it again without a new key event.
    ExpectVec(move.ReadValue(), {0, 1});
    ExpectVec(look.ReadValue(), {0, 0});
    EXPECT_TRUE(map.enabled());
}

TEST(InputActionTest, DeviceListAndBindingMaskNarrowTheBindingsInUse) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    auto asset = LoadPlayerMap();
    ASSERT_TRUE(asset);
    asset->Enable();
    InputAction* move = asset->FindAction("Move");
    // Stick and key both have length 1, so neither wins by size and the result depends on the
    // filter alone.
    input.SetStick("<Gamepad>/rightStick", {0, -1});
    input.SetKey("a", true);

    asset->devices = std::vector<std::string>{"Keyboard"};
    world.Step(0.02f);
    ExpectVec(move->ReadValue(), {-1, 0});

    // Cleared so that the mask is tested by itself. Both filters are changed on an enabled asset
    // and apply from the next step.
    asset->devices.reset();
    InputBinding mask;
    mask.path = "<Gamepad>/rightStick";
    asset->bindingMask = mask;
    world.Step(0.02f);
    ExpectVec(move->ReadValue(), {0, -1});

    InputAction* found = nullptr;
    // Returns a zero-based index, or -1 without a match. The out pointer is written either way: it
    // still holds Move from the earlier calls and is reset to null on failure.
    EXPECT_EQ(asset->FindBinding(mask, found), 0);
    EXPECT_EQ(found, move);
    InputBinding part;
    part.path = "<Keyboard>/d";
    EXPECT_EQ(asset->FindBinding(part, found), 5);
    part.path = "<Keyboard>/q";
    EXPECT_EQ(asset->FindBinding(part, found), -1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(asset->bindings().size(), 7u);
    EXPECT_EQ(move->bindings().size(), 6u);
}

TEST(InputActionTest, BrokenMapsAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // Each map has one fault, and the expected text gives the path to that field with array
    // indexes. Text that does not parse has no field to name, so the first case expects only the
    // general message.
    const Case cases[] = {
        {"{not json", "is not valid JSON"},
        {R"({"name": "Inputs"})", "'maps'"},
        {R"({"maps": [{"name": "Player", "actions": [{"name": "Move", "type": "Sideways"}]}]})",
         "'maps[0].actions[0].type'"},
        {R"({"maps": [{"name": "Player", "actions": [{"name": "Move"}],
             "bindings": [{"path": "<Keyboard>/w", "action": "Jump"}]}]})",
         "'maps[0].bindings[0].action'"},
        {R"({"maps": [{"name": "Player", "actions": [{"name": "Move"}],
             "bindings": [{"path": "3DVector", "action": "Move", "isComposite": true}]}]})",
         "'maps[0].bindings[0].path'"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message from an earlier one from satisfying the
        // checks.
        LogCapture log;
        EXPECT_EQ(InputActionAsset::FromJson(c.json, "test.json"), nullptr) << c.json;
        EXPECT_TRUE(log.Contains("test.json")) << c.json;
        EXPECT_TRUE(log.Contains(c.logged)) << c.json;
    }
    LogCapture log;
    // An action with nothing but a name is enough for a valid map.
    auto asset = InputActionAsset::FromJson(R"({"maps": [{"name": "Player", "actions": [{"name": "Move"}]}]})");
    ASSERT_TRUE(asset);
    // The second argument asks for a missing action to be logged; the result is still null.
    EXPECT_EQ(asset->FindAction("Jump", true), nullptr);
    EXPECT_TRUE(log.Contains("no action 'Jump'"));
}

} // namespace
