#include "engine/display/detail/SdlInputMapper.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Raycast.h"

// How the window's devices reach the game:
// - The game's "Move" action reads WASD and <Gamepad>/rightStick; "Rotate" (the look, a turn rate
//   scaled by the frame time) reads <Gamepad>/leftStick. The HUD's on-screen sticks write the
//   same two controls, so the physical left stick goes to rightStick (move) and the physical
//   right stick to leftStick (look).
// - Mouse motion in Look mode becomes a look rate on leftStick, added to the gamepad's look.
// - Fingers stay fingers: the HUD's drag areas and sticks read them as on a phone.
// - The HUD's touch areas sit on the "IgnoreTap" layer and cover the screen's centre; the game
//   lets taps through them (its over-the-interface check skips that layer), so do they here when
//   deciding whether a screen is open.

namespace engine::display {

namespace {

constexpr const char* kMoveControl = "<Gamepad>/rightStick";
constexpr const char* kLookControl = "<Gamepad>/leftStick";
// Mouse motion as look input: stick units per window point per second of motion, so that the turn
// per point is the same at any frame rate. With the game's full-stick turn of 120 degrees a
// second that is a tenth of a degree per point, before the player's sensitivity.
constexpr float kLookPerPointPerSecond = 1.0f / 1200.0f;
// Stick travel below this reads as rest (worn sticks do not sit at zero).
constexpr float kStickDeadZone = 0.15f;

float AxisValue(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

// Radial dead zone, rescaled so the stick still reaches 1 at full travel; SDL's y points down.
glm::vec2 StickValue(glm::vec2 raw) {
    const float length = glm::length(raw);
    if (length <= kStickDeadZone) {
        return glm::vec2(0.0f);
    }
    const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    const glm::vec2 v = raw / length * scaled;
    return {v.x, -v.y};
}

int FingerId(SDL_FingerID id) {
    const auto bits = static_cast<uint64_t>(id);
    return static_cast<int>(static_cast<uint32_t>(bits ^ (bits >> 32)) & 0x7fffffffu);
}

bool VideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

void SdlInputMapper::SetWindowSize(glm::ivec2 points, glm::ivec2 pixels) {
    points_ = glm::max(points, glm::ivec2(1));
    pixels_ = glm::max(pixels, glm::ivec2(1));
}

glm::vec2 SdlInputMapper::ToScreen(glm::vec2 windowPoint) const {
    const glm::vec2 scale = glm::vec2(pixels_) / glm::vec2(points_);
    return {windowPoint.x * scale.x, (static_cast<float>(points_.y) - windowPoint.y) * scale.y};
}

glm::vec2 SdlInputMapper::ScreenCentre() const { return glm::vec2(pixels_) * 0.5f; }

std::string SdlInputMapper::EngineKeyName(int sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        return std::string(1, static_cast<char>(sdlKeycode));
    }
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        return std::string(1, static_cast<char>(sdlKeycode));
    }
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
        return "f" + std::to_string(sdlKeycode - SDLK_F1 + 1);
    }
    switch (sdlKeycode) {
    case SDLK_SPACE: return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_ESCAPE: return "escape";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_DELETE: return "delete";
    case SDLK_LSHIFT: return "leftShift";
    case SDLK_RSHIFT: return "rightShift";
    case SDLK_LCTRL: return "leftCtrl";
    case SDLK_RCTRL: return "rightCtrl";
    case SDLK_LALT: return "leftAlt";
    case SDLK_RALT: return "rightAlt";
    case SDLK_UP: return "upArrow";
    case SDLK_DOWN: return "downArrow";
    case SDLK_LEFT: return "leftArrow";
    case SDLK_RIGHT: return "rightArrow";
    default: return {};
    }
}

void SdlInputMapper::ReleaseButton(InputSystem& input) {
    if (buttonHeld_) {
        input.PointerUp(pointerAt_);
        buttonHeld_ = false;
    }
}

bool SdlInputMapper::ApplyMouse(const SDL_Event& event, InputSystem& input) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return false; // the finger itself arrives as a finger
        }
        if (mode_ == PointerMode::Look) {
            lookMotion_ += glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
        } else {
            pointerAt_ = ToScreen({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            input.PointerMove(pointerAt_);
        }
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down == buttonHeld_) {
            return true; // already released by a mode change
        }
        pointerAt_ = mode_ == PointerMode::Look
                         ? ScreenCentre()
                         : ToScreen({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        if (down) {
            input.PointerDown(pointerAt_);
        } else {
            input.PointerUp(pointerAt_);
        }
        buttonHeld_ = down;
        return true;
    }
    default: return false;
    }
}

bool SdlInputMapper::Apply(const SDL_Event& event, World& world) {
    InputSystem& input = InputSystem::Of(world);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat != 0) {
            return true; // held keys stay held; the repeat says nothing new
        }
        const std::string name = EngineKeyName(event.key.keysym.sym);
        if (name.empty()) {
            return false;
        }
        input.SetKey(name, event.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return ApplyMouse(event, input);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const glm::vec2 at{event.tfinger.x * static_cast<float>(pixels_.x),
                           (1.0f - event.tfinger.y) * static_cast<float>(pixels_.y)};
        const int id = FingerId(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) {
            input.FingerDown(id, at);
        } else if (event.type == SDL_FINGERMOTION) {
            input.FingerMove(id, at);
        } else {
            input.FingerUp(id, at);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const float v = AxisValue(event.caxis.value);
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: padLeftRaw_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: padLeftRaw_.y = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: padRightRaw_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: padRightRaw_.y = v; break;
        default: return false; // triggers: nothing reads them
        }
        padLeft_ = StickValue(padLeftRaw_);
        padRight_ = StickValue(padRightRaw_);
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        // A stick held as the pad was pulled must not keep the player walking.
        padLeftRaw_ = padRightRaw_ = padLeft_ = padRight_ = glm::vec2(0.0f);
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            const bool focus = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (!focus) {
                ReleaseButton(input);
                lookMotion_ = glm::vec2(0.0f);
            }
            if (world.HasFocus() != focus) {
                world.SetApplicationFocus(focus);
            }
            return true;
        }
        return false;
    default: return false;
    }
}

void SdlInputMapper::WriteSticks(InputSystem& input) {
    // A rate from this frame's motion: the motion over the last frame's time.
    float dt = Time::unscaledDeltaTime;
    if (!(dt > 0.0f)) {
        dt = 1.0f / 60.0f;
    }
    dt = std::clamp(dt, 1.0f / 500.0f, 0.1f);
    const glm::vec2 mouse = glm::vec2(lookMotion_.x, -lookMotion_.y) * (kLookPerPointPerSecond / dt);
    lookMotion_ = glm::vec2(0.0f);

    const glm::vec2 look = padRight_ + mouse;
    const glm::vec2 move = padLeft_;
    // Written only on change: while nothing here moves, the HUD's sticks own these controls.
    if (look != writtenLook_) {
        input.WriteControl(kLookControl, look);
        writtenLook_ = look;
    }
    if (move != writtenMove_) {
        input.WriteControl(kMoveControl, move);
        writtenMove_ = move;
    }
}

void SdlInputMapper::BeginFrame(World& world) {
    InputSystem& input = InputSystem::Of(world);
    const glm::vec2 centre = ScreenCentre();
    ui::RaycastWidgets(world, centre, hits_, false);
    const int ignoreTap = LayerMask::NameToLayer("IgnoreTap");
    const bool screenOpen = std::any_of(hits_.begin(), hits_.end(), [&](const ui::RaycastResult& hit) {
        const GameObject* go = hit.gameObject.Get();
        return go && (ignoreTap < 0 || go->layer() != ignoreTap);
    });
    hits_.clear();

    const PointerMode wanted = screenOpen ? PointerMode::Free : PointerMode::Look;
    modeChanged_ = wanted != mode_;
    if (modeChanged_) {
        ReleaseButton(input);
        mode_ = wanted;
        lookMotion_ = glm::vec2(0.0f);
        if (mode_ == PointerMode::Look) {
            pointerAt_ = centre; // the aim point is what the game's taps and checks see
            input.PointerMove(pointerAt_);
        } else if (VideoRunning()) {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            pointerAt_ = ToScreen({static_cast<float>(x), static_cast<float>(y)});
            input.PointerMove(pointerAt_);
        }
    }
    if (VideoRunning()) {
        const bool relative = mode_ == PointerMode::Look && world.HasFocus();
        if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != relative) {
            SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
            SDL_ShowCursor(relative ? SDL_DISABLE : SDL_ENABLE);
        }
    }
    WriteSticks(input);
}

} // namespace engine::display
