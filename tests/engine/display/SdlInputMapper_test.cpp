/*
 * Feeds hand-made SDL events to the input mapper and checks what the engine's input system, its
 * actions and the world report afterwards. The mapper tests follow one cycle: Apply takes each
 * event, BeginFrame passes the gathered state on, and world.Step makes it the current frame's
 * input. Whether a widget lies under the screen's centre decides between Free mode, where the
 * mouse is a pointer, and Look mode, where it turns the view. The later tests open a real window
 * on an off-screen driver and push events through SDL's own queue. Screen size, layer names and
 * the SDL driver hint are shared by the process, so the fixtures put them back.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/display/detail/SdlInputMapper.h"
#include "engine/display/detail/SdlWindow.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

using namespace engine;
using engine::display::SdlInputMapper;

namespace {

// The step length of an ordinary test frame. The look test also divides by it to work out the
// stick value it expects.
constexpr float kFrame = 1.0f / 60.0f;
// The layer that SetUp names "IgnoreTap". A panel placed on it must not switch the mapper to Free
// mode.
constexpr int kIgnoreTapLayer = 13;
// The mapper's mouse-look rate (stick units per point per second) and its sticks' dead zone.
constexpr float kLookPerPointPerSecond = 1.0f / 1200.0f;
// Used to work out raw axis values that land at a chosen point after the dead zone is taken off,
// so it must equal the mapper's own value.
constexpr float kStickDeadZone = 0.15f;

// SDL_Event is a union, so the helpers here zero all of it first; otherwise fields that a test
// does not set would hold garbage. A held key repeats as further key-down events with the repeat
// flag set.
SDL_Event Key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The position and the relative motion are independent arguments: pointer tests look at x and y,
// look tests at xrel and yrel. A `which` of 0 stands for an ordinary mouse, while
// SDL_TOUCH_MOUSEID marks events that SDL made from touches.
SDL_Event Motion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

// Coordinates are window points with y growing downwards, not the drawable's pixels.
SDL_Event Button(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Here x and y are fractions of the window, not points, so 0.5 is the middle whatever its size.
SDL_Event Touch(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The value is the raw signed 16-bit reading, -32768 to 32767, before any dead zone. For the
// sticks' vertical axes SDL counts downwards as positive.
SDL_Event Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

SDL_Event WindowEvent(SDL_WindowEventID what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    return e;
}

// The tolerance of 1e-4 leaves room for float rounding and for the 16-bit steps of a raw axis
// value. The text tells apart several checks made in one test.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// A 640x360-point window on a 1280x720-pixel drawable, as on a high-DPI screen.
class SdlInputMapperTest : public ::testing::Test {
protected:
    // Ends with one complete frame over an empty world, so a test starts with the mapper already
    // in Look mode and with a previous step length to work from.
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        // Layer names outlive the fixture, so the old one is kept for TearDown.
        savedLayerName_ = LayerMask::LayerToName(kIgnoreTapLayer);
        LayerMask::SetLayerName(kIgnoreTapLayer, "IgnoreTap");
        mapper.SetWindowSize({640, 360}, {1280, 720});
        mapper.BeginFrame(world);
        world.Step(kFrame);
    }
    void TearDown() override {
        LayerMask::SetLayerName(kIgnoreTapLayer, savedLayerName_);
        Screen::Reset();
    }

    // One frame as the window runs it: events, the mapper's frame, the world's frame.
    void Frame(std::initializer_list<SDL_Event> events = {}) {
        // Events are applied in the order listed, and all of them belong to the same frame, so two
        // motions in one list add up.
        for (const SDL_Event& e : events) {
            mapper.Apply(e, world);
        }
        // BeginFrame has to come before the step: the step is what turns the mapper's output into
        // this frame's pressed, released and held state. The other way round, each check would see
        // input one frame late.
        mapper.BeginFrame(world);
        world.Step(kFrame);
    }

    // A screen's panel over the screen's centre.
    GameObject* CentrePanel(int layer = 0) {
        // The panel is 200 by 200 and anchored at 0.5, 0.5, so it covers the aim point at pixel
        // (640, 360). The mapper notices it only at its next frame, which is why tests call
        // Frame() after creating it.
        GameObject* canvas = ui::CreateCanvas("Canvas");
        GameObject* panel = ui::CreateUIObject("Panel", canvas->transform());
        ui::RectTransform::Of(panel)->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
        panel->AddComponent<ui::Image>();
        panel->SetLayer(layer);
        return panel;
    }

    InputSystem& input() { return InputSystem::Of(world); }

    // Declared before the mapper, so it is destroyed after it.
    World world;
    SdlInputMapper mapper;
    std::string savedLayerName_;
};

// Both Enter keys share one name, so the game cannot tell them apart. An empty name means that the
// engine has no name for the key, and such a key is not taken.
TEST(SdlInputMapperKeys, SdlKeycodesBecomeTheEngineKeyNames) {
    const struct {
        SDL_Keycode sym;
        const char* name;
    } cases[] = {
        {SDLK_a, "a"},          {SDLK_w, "w"},           {SDLK_z, "z"},
        {SDLK_0, "0"},          {SDLK_9, "9"},           {SDLK_SPACE, "space"},
        {SDLK_RETURN, "enter"}, {SDLK_KP_ENTER, "enter"}, {SDLK_ESCAPE, "escape"},
        {SDLK_TAB, "tab"},      {SDLK_BACKSPACE, "backspace"}, {SDLK_LSHIFT, "leftShift"},
        {SDLK_RSHIFT, "rightShift"}, {SDLK_LCTRL, "leftCtrl"}, {SDLK_LALT, "leftAlt"},
        {SDLK_UP, "upArrow"},   {SDLK_DOWN, "downArrow"}, {SDLK_LEFT, "leftArrow"},
        {SDLK_RIGHT, "rightArrow"}, {SDLK_F1, "f1"},      {SDLK_F12, "f12"},
        {SDLK_CAPSLOCK, ""},    {SDLK_PRINTSCREEN, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlInputMapper::EngineKeyName(c.sym), c.name) << SDL_GetKeyName(c.sym);
    }
}

TEST_F(SdlInputMapperTest, KeysReachTheInputSystemAndRepeatsAreIgnored) {
    // Applied outside Frame() so that the return value can be checked: true says that the mapper
    // recognised the event.
    EXPECT_TRUE(mapper.Apply(Key(SDLK_w, true), world));
    Frame();
    EXPECT_TRUE(input().IsKeyHeld("w"));
    EXPECT_TRUE(input().WasKeyPressedThisFrame("w"));

    Frame({Key(SDLK_w, false)});
    EXPECT_FALSE(input().IsKeyHeld("w"));
    EXPECT_TRUE(input().WasKeyReleasedThisFrame("w"));

    // A repeat arriving after the release (the order SDL may deliver them in) presses nothing.
    EXPECT_TRUE(mapper.Apply(Key(SDLK_w, true, true), world));
    Frame();
    EXPECT_FALSE(input().IsKeyHeld("w"));

    // A key the game has no name for is not taken.
    EXPECT_FALSE(mapper.Apply(Key(SDLK_CAPSLOCK, true), world));
}

// Uses the game's own action file, so renaming a key on either side breaks this test. Only the
// signs are checked, which leaves the length of a diagonal open.
TEST_F(SdlInputMapperTest, WasdReachesTheGamesMoveAction) {
    auto asset = InputActionAsset::LoadFromFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/input/Player.json");
    ASSERT_TRUE(asset);
    asset->Enable();
    InputAction* move = asset->FindAction("Player/Move");
    ASSERT_TRUE(move);
    Frame({Key(SDLK_w, true), Key(SDLK_d, true)});
    EXPECT_GT(move->ReadValue<glm::vec2>().x, 0.0f);
    EXPECT_GT(move->ReadValue<glm::vec2>().y, 0.0f);
}

// There are two pixels to a point and y is flipped: (100, 50) gives x = 100 * 2 = 200 and y = (360
// - 50) * 2 = 620.
TEST_F(SdlInputMapperTest, WindowPointsBecomeFlippedScaledScreenPixels) {
    ExpectNear(mapper.ToScreen({0, 0}), {0, 720}, "top-left");
    ExpectNear(mapper.ToScreen({640, 360}), {1280, 0}, "bottom-right");
    ExpectNear(mapper.ToScreen({100, 50}), {200, 620}, "inside");
}

TEST_F(SdlInputMapperTest, FreeModeClicksLandWhereThePointerIs) {
    CentrePanel();
    Frame();
    ASSERT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Free);

    Frame({Motion(100, 50, 3, 3)});
    ExpectNear(input().pointer().position, {200, 620}, "move");
    EXPECT_FALSE(input().pointer().pressed);
    // In Free mode motion is the pointer, not the look.
    ExpectNear(input().ReadControl("<Gamepad>/leftStick"), {0, 0}, "no look");

    // The press carries its own position, and no motion event comes before it. (320, 90) becomes
    // (640, (360 - 90) * 2) = (640, 540).
    Frame({Button(true, 320, 90)});
    EXPECT_TRUE(input().pointer().wasPressedThisFrame);
    ExpectNear(input().pointer().position, {640, 540}, "press");

    // Released away from where it was pressed: the pointer must follow to (660, 520) rather than
    // stay at the press.
    Frame({Button(false, 330, 100)});
    EXPECT_TRUE(input().pointer().wasReleasedThisFrame);
    ExpectNear(input().pointer().position, {660, 520}, "release");

    // Only the left button is the pointer.
    EXPECT_FALSE(mapper.Apply(Button(true, 10, 10, 0, SDL_BUTTON_RIGHT), world));
}

TEST_F(SdlInputMapperTest, LookModeTapsTheCentreAndMotionTurnsTheViewForOneFrame) {
    Frame();
    ASSERT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Look);

    // Wherever the cursor was, the click is at the aim point.
    Frame({Button(true, 10, 20)});
    EXPECT_TRUE(input().pointer().wasPressedThisFrame);
    ExpectNear(input().pointer().position, {640, 360}, "press");
    Frame({Button(false, 600, 300)});
    EXPECT_TRUE(input().pointer().wasReleasedThisFrame);
    ExpectNear(input().pointer().position, {640, 360}, "release");

    // Right and up turn right and up: the window's y grows downwards.
    Frame({Motion(0, 0, 8, -2), Motion(0, 0, 4, -4)});
    // The stick value is a turning speed, so the points moved are divided by the frame's length:
    // (1/1200) / (1/60) = 0.05 per point. The two motions sum to 12 right and 6 up, giving (0.6,
    // 0.3).
    const float perPoint = kLookPerPointPerSecond / kFrame;
    ExpectNear(input().ReadControl("<Gamepad>/leftStick"), glm::vec2(12, 6) * perPoint, "look");
    ExpectNear(input().pointer().position, {640, 360}, "the pointer stays at the centre");

    // A stick would hold its value, but a mouse that stopped sends no event. The mapper itself
    // must return the look to zero, or the view would keep turning.
    Frame();
    ExpectNear(input().ReadControl("<Gamepad>/leftStick"), {0, 0}, "rest");
}

TEST_F(SdlInputMapperTest, MouseLookTurnsTheSameAtAnyFrameRate) {
    ASSERT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Look);
    // The same hand speed (600 points a second) at 60 and at 120 frames a second.
    Frame({Motion(0, 0, 10, 0)});
    const float at60 = input().ReadControl("<Gamepad>/leftStick").x;
    // BeginFrame runs before Step and is given no frame length, so this idle frame puts a step of
    // 1/120 s behind the world before the second reading. It also clears the first motion.
    mapper.BeginFrame(world);
    world.Step(1.0f / 120.0f);
    ASSERT_EQ(input().ReadControl("<Gamepad>/leftStick").x, 0.0f);
    mapper.Apply(Motion(0, 0, 5, 0), world);
    mapper.BeginFrame(world);
    world.Step(1.0f / 120.0f);
    const float at120 = input().ReadControl("<Gamepad>/leftStick").x;
    EXPECT_GT(at60, 0.0f);
    EXPECT_NEAR(at120, at60, 1e-4f);
}

TEST_F(SdlInputMapperTest, AWidgetUnderTheCentreFreesThePointerAndReleasesAHeldButton) {
    // Pressed in Look mode, so the pointer goes down at the centre although the event says (0, 0).
    Frame({Button(true, 0, 0)});
    ASSERT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Look);
    ASSERT_TRUE(input().pointer().pressed);

    GameObject* panel = CentrePanel();
    // No button event arrives here. The change of mode alone must let the button go, or the press
    // that began in the game would carry on over the new screen.
    Frame();
    EXPECT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Free);
    EXPECT_FALSE(input().pointer().pressed);
    EXPECT_TRUE(input().pointer().wasReleasedThisFrame);
    ExpectNear(input().pointer().position, {640, 360}, "released where it was pressed");

    // The late release of the button that was already let go does nothing.
    Frame({Button(false, 0, 0)});
    EXPECT_FALSE(input().pointer().wasReleasedThisFrame);

    // Hiding the panel is enough to return to Look mode; it need not be destroyed.
    panel->SetActive(false);
    Frame();
    EXPECT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Look);
}

// The same panel as in the Free mode tests, differing only in its layer, so the layer is what
// keeps the mapper in Look mode.
TEST_F(SdlInputMapperTest, TheHudsTouchAreasDoNotCountAsAnOpenScreen) {
    CentrePanel(kIgnoreTapLayer);
    Frame();
    EXPECT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Look);
}

TEST_F(SdlInputMapperTest, FingersBecomeFingersAtScreenPixels) {
    // SDL's touch coordinates run 0..1 from the top-left of the window.
    Frame({Touch(SDL_FINGERDOWN, 5, 0.25f, 0.25f), Touch(SDL_FINGERDOWN, 9, 0.75f, 0.5f)});
    // The fingers keep SDL's ids. The first lands at x = 0.25 * 1280 = 320 and y = (1 - 0.25) *
    // 720 = 540.
    ASSERT_EQ(input().fingers().size(), 2u);
    ASSERT_TRUE(input().FindFinger(5) && input().FindFinger(9));
    ExpectNear(input().FindFinger(5)->position, {320, 540}, "first");
    ExpectNear(input().FindFinger(9)->position, {960, 360}, "second");
    EXPECT_EQ(input().FindFinger(5)->phase, TouchPhase::Began);

    // Only finger 5 sends an event; finger 9 must stay in the list and turn Stationary instead of
    // vanishing.
    Frame({Touch(SDL_FINGERMOTION, 5, 0.5f, 0.0f)});
    ASSERT_TRUE(input().FindFinger(5));
    EXPECT_EQ(input().FindFinger(5)->phase, TouchPhase::Moved);
    ExpectNear(input().FindFinger(5)->position, {640, 720}, "moved");
    EXPECT_EQ(input().FindFinger(9)->phase, TouchPhase::Stationary);

    Frame({Touch(SDL_FINGERUP, 5, 0.5f, 0.0f)});
    // A lifted finger can still be found in the frame in which it ends, so that game code can see
    // the Ended phase.
    ASSERT_TRUE(input().FindFinger(5));
    EXPECT_EQ(input().FindFinger(5)->phase, TouchPhase::Ended);
}

// A touch already arrives as a finger, so taking the mouse events SDL derives from it would count
// it twice. Free mode is set up first because there a click at (100, 100) would visibly move the
// pointer, to (200, 520).
TEST_F(SdlInputMapperTest, MouseEventsSynthesisedFromTouchAreIgnored) {
    CentrePanel();
    Frame();
    ASSERT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Free);
    EXPECT_FALSE(mapper.Apply(Button(true, 100, 100, SDL_TOUCH_MOUSEID), world));
    EXPECT_FALSE(mapper.Apply(Motion(120, 100, 20, 0, SDL_TOUCH_MOUSEID), world));
    Frame();
    EXPECT_FALSE(input().pointer().pressed);
    ExpectNear(input().pointer().position, {640, 360}, "untouched");
}

TEST_F(SdlInputMapperTest, GamepadSticksHaveADeadZoneAndYUp) {
    const float dz = kStickDeadZone;
    // 0.15 + 0.5 * 0.85 = 0.575 of full travel. Taking off the dead zone and rescaling gives
    // (0.575 - 0.15) / 0.85 = 0.5.
    const float half = dz + 0.5f * (1.0f - dz); // reads 0.5 after the dead zone
    // The cast drops the fraction, an error of at most one raw step in 32767, which is well inside
    // ExpectNear's tolerance.
    const auto raw = [](float v) { return static_cast<Sint16>(v * 32767.0f); };
    const struct {
        const char* what;
        SDL_GameControllerAxis axis;
        Sint16 value;
        const char* control;
        glm::vec2 expected;
    } cases[] = {
        // The physical left stick walks (the game's Move reads rightStick), the right one looks.
        {"left full right", SDL_CONTROLLER_AXIS_LEFTX, 32767, "<Gamepad>/rightStick", {1, 0}},
        {"left full up", SDL_CONTROLLER_AXIS_LEFTY, -32768, "<Gamepad>/rightStick", {0, 1}},
        {"left half down", SDL_CONTROLLER_AXIS_LEFTY, raw(half), "<Gamepad>/rightStick", {0, -0.5f}},
        {"left in the dead zone", SDL_CONTROLLER_AXIS_LEFTX, raw(dz * 0.5f), "<Gamepad>/rightStick", {0, 0}},
        {"right half left", SDL_CONTROLLER_AXIS_RIGHTX, raw(-half), "<Gamepad>/leftStick", {-0.5f, 0}},
        {"right full up", SDL_CONTROLLER_AXIS_RIGHTY, -32768, "<Gamepad>/leftStick", {0, 1}},
    };
    // SDL reports an axis only when it changes, so a value lasts until the next event for that
    // axis. Without the zeroing and the frame after it, one case's stick would leak into the next.
    for (const auto& c : cases) {
        // Each case from rest.
        mapper.Apply(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0), world);
        mapper.Apply(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0), world);
        mapper.Apply(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), world);
        mapper.Apply(Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0), world);
        Frame();
        EXPECT_TRUE(mapper.Apply(Axis(c.axis, c.value), world)) << c.what;
        Frame();
        ExpectNear(input().ReadControl(c.control), c.expected, c.what);
    }
    // Triggers are not read by anything.
    EXPECT_FALSE(mapper.Apply(Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), world));
}

TEST_F(SdlInputMapperTest, GamepadAndMouseReachTheGamesMoveAndRotate) {
    auto asset = InputActionAsset::LoadFromFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/input/Player.json");
    ASSERT_TRUE(asset);
    asset->Enable();
    InputAction* move = asset->FindAction("Player/Move");
    InputAction* rotate = asset->FindAction("Player/Rotate");
    ASSERT_TRUE(move && rotate);

    // Up is negative in SDL and positive in the game. The action file then binds the control that
    // the left stick writes to walking, which is why Rotate must stay at zero.
    Frame({Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768)});
    ExpectNear(move->ReadValue<glm::vec2>(), {0, 1}, "left stick forward walks forward");
    ExpectNear(rotate->ReadValue<glm::vec2>(), {0, 0}, "and does not turn");

    Frame({Axis(SDL_CONTROLLER_AXIS_LEFTY, 0), Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)});
    ExpectNear(move->ReadValue<glm::vec2>(), {0, 0}, "released");
    ExpectNear(rotate->ReadValue<glm::vec2>(), {1, 0}, "right stick turns right");

    // The right stick is centred in the same frame, so whatever Rotate reads can only come from
    // the mouse.
    Frame({Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), Motion(0, 0, 0, -20)});
    EXPECT_GT(rotate->ReadValue<glm::vec2>().y, 0.0f) << "mouse up looks up";
}

TEST_F(SdlInputMapperTest, AStillMouseLeavesTheHudsSticksAlone) {
    Frame();
    ASSERT_EQ(mapper.mode(), SdlInputMapper::PointerMode::Look);
    // The on-screen look stick writes the control directly, as it does on a touch screen.
    input().WriteControl("<Gamepad>/leftStick", {0.4f, 0.0f});
    input().WriteControl("<Gamepad>/rightStick", {0.0f, 0.7f});
    // Two frames, so that a mapper which wrote zeros one frame late would be caught as well. Look
    // mode may reset the stick only after it has itself written mouse motion there.
    Frame();
    Frame();
    ExpectNear(input().ReadControl("<Gamepad>/leftStick"), {0.4f, 0.0f}, "look stick");
    ExpectNear(input().ReadControl("<Gamepad>/rightStick"), {0.0f, 0.7f}, "move stick");
}

// An unplugged gamepad sends no axis event to bring its sticks back to rest, so the removal itself
// must clear the last value; otherwise the player would walk on.
TEST_F(SdlInputMapperTest, AGamepadPulledOutStopsThePlayer) {
    Frame({Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)});
    ExpectNear(input().ReadControl("<Gamepad>/rightStick"), {1, 0}, "held");
    SDL_Event removed;
    SDL_zero(removed);
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    Frame({removed});
    ExpectNear(input().ReadControl("<Gamepad>/rightStick"), {0, 0}, "removed");
}

TEST_F(SdlInputMapperTest, FocusEventsReachTheWorld) {
    ASSERT_TRUE(world.HasFocus());
    Frame({Button(true, 0, 0)});
    ASSERT_TRUE(input().pointer().pressed);

    EXPECT_TRUE(mapper.Apply(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), world));
    EXPECT_FALSE(world.HasFocus());
    // The release shows in the first frame after the loss of focus, although no button-up event
    // came.
    Frame();
    EXPECT_FALSE(input().pointer().pressed) << "a button held as the window lost focus is let go";

    EXPECT_TRUE(mapper.Apply(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), world));
    EXPECT_TRUE(world.HasFocus());
    EXPECT_FALSE(mapper.Apply(WindowEvent(SDL_WINDOWEVENT_MOVED), world));
}

// Notes the pauses the window sends, as the game's save-on-pause code would see them.
class PauseRecorder : public Behaviour {
public:
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    std::vector<bool> pauses;
};

// The window itself, on SDL's off-screen video driver so that no window shows during the tests.
class SdlWindowTest : public ::testing::Test {
protected:
    // The video driver is chosen when SDL's video starts, so the hint has no effect if video
    // already runs, and the test is skipped. A skip in SetUp still leads to TearDown.
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "SDL video is already running in this process";
        }
        const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        // Copied because the string belongs to SDL and may go away when the hint is set below. An
        // empty string records that there was no hint.
        savedDriver_ = driver ? driver : "";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // A size that the window cannot have, so the first test proves that Open itself writes the
        // real one.
        Screen::width = Screen::height = 1;
        std::string why;
        window_ = display::SdlWindow::Open("Shopfloor test", 320, 200, &why);
        if (!window_) {
            GTEST_SKIP() << "no window: " << why;
        }
    }
    void TearDown() override {
        // The window goes first, so that SDL's video is shut down before the driver hint changes
        // back.
        window_.reset();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, savedDriver_.empty() ? nullptr : savedDriver_.c_str());
        Screen::Reset();
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, hence the exact comparison.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    World world;
    std::unique_ptr<display::SdlWindow> window_;
    std::string savedDriver_;
};

TEST_F(SdlWindowTest, TheScreenHasTheDrawableSizeBeforeTheFirstFrame) {
    EXPECT_GT(window_->drawableWidth(), 0);
    EXPECT_EQ(Screen::width, window_->drawableWidth());
    EXPECT_EQ(Screen::height, window_->drawableHeight());
    // (320, 200) is the window's lower right corner in points, so it must map to the full drawable
    // width and to y = 0, whatever the pixel density.
    const glm::vec2 bottomRight = window_->input().ToScreen({320, 200});
    EXPECT_NEAR(bottomRight.x, static_cast<float>(window_->drawableWidth()), 1e-3f);
    EXPECT_NEAR(bottomRight.y, 0.0f, 1e-3f);
}

TEST_F(SdlWindowTest, PumpedEventsReachTheWorldUntilTheWindowIsClosed) {
    PauseRecorder* recorder = world.CreateGameObject("Recorder")->AddComponent<PauseRecorder>();
    world.Step(kFrame);

    Push(Key(SDLK_w, true));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // One pump drains all three events. The key stays held although the focus is lost after it,
    // and with no widget in the world the mapper ends up in Look mode.
    EXPECT_TRUE(window_->PumpEvents(world));
    world.Step(kFrame);
    EXPECT_TRUE(InputSystem::Of(world).IsKeyHeld("w"));
    EXPECT_FALSE(world.HasFocus());
    EXPECT_EQ(window_->input().mode(), SdlInputMapper::PointerMode::Look);

    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED)); // once restored, restoring again is no news
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(window_->PumpEvents(world));
    EXPECT_TRUE(world.HasFocus());
    // Minimizing gives true and the first restore gives false. The second restore adds nothing,
    // and neither does losing or gaining focus.
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));

    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    Push(quit);
    // False is the signal for the main loop to stop; until the quit event the pump returned true.
    EXPECT_FALSE(window_->PumpEvents(world));
}

TEST_F(SdlWindowTest, ClosingTheWindowStopsWhatItStarted) {
    window_->SwapBuffers();
    window_.reset();
    // SetUp made sure that video was not running beforehand, so a zero mask means that the window
    // shut down both subsystems itself.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0u);
}

} // namespace
