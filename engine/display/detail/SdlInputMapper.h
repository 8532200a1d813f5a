#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/EventSystem.h"

union SDL_Event;

namespace engine {
class InputSystem;
class World;
} // namespace engine

namespace engine::display {

// Turns the window's events into the engine's input, the same events a test or an input script
// queues: keys by the engine's key names ("w", "space", "escape", "leftShift"), the mouse as the
// pointer, fingers as fingers, gamepad sticks through the game-controller mapping as
// "<Gamepad>/..." controls.
//
// Two pointer modes. Look (no widget under the screen's centre): the mouse is held in relative
// mode, its motion turns the view as the look control does, and the left button taps at the aim
// point (the screen's centre). Free (a screen is open: a widget is under the centre): the
// pointer shows, and moves and taps where it is.
//
// Window coordinates (top-left origin, window points) become screen pixels (bottom-left origin,
// drawable pixels) through the window's scale.
class SdlInputMapper {
public:
    enum class PointerMode { Look, Free };

    // The window's size in points and its drawable size in pixels (they differ on high-DPI screens).
    void SetWindowSize(glm::ivec2 points, glm::ivec2 pixels);
    // Applies one event to the world's input system (and, for the window's own events, the
    // world's focus). True when the event was one of input or focus.
    bool Apply(const SDL_Event& event, World& world);
    // Once per frame before the world steps: decides the pointer mode from the widgets under the
    // centre and writes the look motion gathered since the last frame.
    void BeginFrame(World& world);

    PointerMode mode() const { return mode_; }
    // The SDL key name mapped to the engine's key name; empty for keys the game has no name for.
    static std::string EngineKeyName(int sdlKeycode);
    // A window point as a screen pixel.
    glm::vec2 ToScreen(glm::vec2 windowPoint) const;

private:
    glm::vec2 ScreenCentre() const;
    // Releases a held button where the pointer last was (mode change, focus loss).
    void ReleaseButton(InputSystem& input);
    bool ApplyMouse(const SDL_Event& event, InputSystem& input);
    void WriteSticks(InputSystem& input);

    PointerMode mode_ = PointerMode::Free;
    glm::ivec2 points_{1, 1};
    glm::ivec2 pixels_{1, 1};
    glm::vec2 lookMotion_{0.0f};
    bool modeChanged_ = false;
    bool buttonHeld_ = false;
    glm::vec2 pointerAt_{0.0f};   // screen pixels of the last pointer event we queued
    glm::vec2 padLeft_{0.0f};     // the physical sticks after the dead zone, y up
    glm::vec2 padRight_{0.0f};
    glm::vec2 padLeftRaw_{0.0f};  // as SDL reports them, -1..1, y down
    glm::vec2 padRightRaw_{0.0f};
    glm::vec2 writtenMove_{0.0f}; // what we last wrote, so that on-screen sticks are not overwritten
    glm::vec2 writtenLook_{0.0f};
    std::vector<ui::RaycastResult> hits_;
};

} // namespace engine::display
