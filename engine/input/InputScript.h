#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {

// A script of timed input events that drives a headless run (`--input FILE`).
//
// JSON lines: one event per line; blank lines and lines starting with '#' are skipped. Each event
// is due at a time "t" (seconds of the unscaled frame clock, counted from the world's start) or
// at a frame "frame" (the frame counter; the first frame is 1), and has a "type":
//   {"t": 0.5, "type": "key", "key": "w", "down": true}
//   {"t": 1.0, "type": "control", "control": "<Gamepad>/leftStick", "value": [0.5, 0]}
//   {"t": 1.5, "type": "pointer", "action": "down", "pos": [640, 360]}    action: move, down, up
//   {"t": 1.6, "type": "pointer", "action": "up", "widget": "ConfirmButton"}
//   {"frame": 120, "type": "finger", "id": 1, "action": "down", "pos": [100, 200]}
//   {"t": 3.0, "type": "focus", "value": false}
// Positions are screen pixels from the bottom-left corner. "widget" names a widget whose screen
// position the widget layer resolves when the event is due; a pointer or finger event without a
// position keeps the pointer's or finger's current one. Every due event is applied at the start of
// the first frame whose clock has reached it, in file order; focus events call
// World::SetApplicationFocus. A bad line is logged with its file and line number (and, when it is
// not JSON, what the parser found) and skipped.
struct ScriptedInputEvent {
    enum class Kind { Input, Focus };
    Kind kind = Kind::Input;
    double time = 0.0;  // when frame < 0
    int64_t frame = -1; // the frame counter value it is due at, or -1
    InputEvent event;
    bool hasPosition = false;
    std::string widget;
    bool focus = true;
};

class InputScript {
public:
    // Longer scripts are refused; a device or pipe is read no further than this.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;
    static constexpr const char* kMaxFileText = "16 MiB";

    static InputScript Parse(std::string_view text, std::string_view source = "input script");
    // Empty (and one log line) when the file cannot be read or is longer than kMaxFileBytes; why,
    // when given, then says which, in the words of a refused option: "cannot read 'x'".
    static std::optional<InputScript> LoadFile(const std::string& path, std::string* why = nullptr);

    std::vector<ScriptedInputEvent> events;
};

// Plays an input script against its world: each frame at EarlyUpdate, before the input step, the
// due events go to the world's InputSystem.
class InputScriptPlayer : public WorldService {
public:
    using WidgetLocator = std::function<std::optional<glm::vec2>(std::string_view widgetName)>;
    static constexpr int kHookOrder = InputSystem::kHookOrder - 100;

    InputScriptPlayer() = default;
    ~InputScriptPlayer() override;

    static InputScriptPlayer& Of(World& world);

    // The widget layer supplies the screen position of a widget by name.
    static void SetWidgetLocator(WidgetLocator locator);

    // Adds the script's events to those still pending.
    void Play(const InputScript& script);
    bool PlayFile(const std::string& path);
    size_t pending() const { return pending_.size(); }
    bool finished() const { return pending_.empty(); }

private:
    void Attach(World& world);
    void ApplyDue();
    void Apply(ScriptedInputEvent& e);

    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<ScriptedInputEvent> pending_;
};

} // namespace engine
