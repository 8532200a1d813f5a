#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {

class InputAction;

enum class TouchPhase { None, Began, Moved, Stationary, Ended };

// One finger on the touch screen, from the frame it went down to the frame it was lifted.
struct Finger {
    int id = 0; // the host's touch identity
    TouchPhase phase = TouchPhase::None;
    glm::vec2 position{0.0f};      // screen pixels
    glm::vec2 startPosition{0.0f}; // where it went down
    glm::vec2 delta{0.0f};         // moved since the previous frame
    int64_t beganFrame = 0;
};

// The pointer: the mouse, or the first finger on a touch screen.
struct PointerState {
    glm::vec2 position{0.0f}; // screen pixels
    glm::vec2 delta{0.0f};    // moved since the previous frame
    bool pressed = false;     // primary button held
    bool wasPressedThisFrame = false;
    bool wasReleasedThisFrame = false;
};

// Something the host (a window, a test, an input script) tells the input system. Queued, and
// applied at the next frame's input step, so that every reader in a frame sees the same state.
struct InputEvent {
    enum class Type { Key, Control, PointerMove, PointerDown, PointerUp, FingerDown, FingerMove, FingerUp };
    Type type = Type::Key;
    std::string name;      // Key: key name ("w", "space"); Control: control path ("<Gamepad>/leftStick")
    glm::vec2 value{0.0f}; // Control: the value; pointer and finger events: screen position
    int fingerId = 0;
    bool down = false; // Key: pressed or released

    static InputEvent Key(std::string key, bool down);
    static InputEvent Control(std::string path, glm::vec2 value);
    static InputEvent Pointer(Type type, glm::vec2 position);
    static InputEvent Touch(Type type, int fingerId, glm::vec2 position);
};

// The input devices of one world: the keyboard, the gamepad and the virtual controls written by
// on-screen controls, the pointer and the touch screen. Every frame at EarlyUpdate it applies the
// queued events, works out what changed this frame and updates the enabled input actions.
// Controls are named by paths such as "<Keyboard>/w" or "<Gamepad>/rightStick" (case does not
// matter).
class InputSystem : public WorldService {
public:
    // The input step's place among the EarlyUpdate hooks; widget event handling comes after it.
    static constexpr int kHookOrder = -100;

    InputSystem() = default;
    ~InputSystem() override;

    static InputSystem& Of(World& world);
    static InputSystem& Current() { return Of(World::Current()); }
    static InputSystem* CurrentOrNull();

    void Queue(InputEvent event);
    void SetKey(std::string_view key, bool down) { Queue(InputEvent::Key(std::string(key), down)); }
    void SetStick(std::string_view path, glm::vec2 value) { Queue(InputEvent::Control(std::string(path), value)); }
    void PointerMove(glm::vec2 position) { Queue(InputEvent::Pointer(InputEvent::Type::PointerMove, position)); }
    void PointerDown(glm::vec2 position) { Queue(InputEvent::Pointer(InputEvent::Type::PointerDown, position)); }
    void PointerUp(glm::vec2 position) { Queue(InputEvent::Pointer(InputEvent::Type::PointerUp, position)); }
    void FingerDown(int id, glm::vec2 position) { Queue(InputEvent::Touch(InputEvent::Type::FingerDown, id, position)); }
    void FingerMove(int id, glm::vec2 position) { Queue(InputEvent::Touch(InputEvent::Type::FingerMove, id, position)); }
    void FingerUp(int id, glm::vec2 position) { Queue(InputEvent::Touch(InputEvent::Type::FingerUp, id, position)); }

    // Written at once by on-screen controls into the virtual gamepad; actions see it at the next
    // input step.
    void WriteControl(std::string_view path, glm::vec2 value);
    // The value of a control: a key reads (1, 0) while held, a stick its two axes.
    glm::vec2 ReadControl(std::string_view path) const;

    bool IsKeyHeld(std::string_view key) const;
    bool WasKeyPressedThisFrame(std::string_view key) const;
    bool WasKeyReleasedThisFrame(std::string_view key) const;

    const PointerState& pointer() const { return pointer_; }
    // Fingers down this frame, and those lifted this frame (phase Ended), in the order they went down.
    const std::vector<Finger>& fingers() const { return fingers_; }
    const Finger* FindFinger(int id) const;

    // Raised during the input step, after the finger's state is updated.
    Event<const Finger&> onFingerDown;
    Event<const Finger&> onFingerMove;
    Event<const Finger&> onFingerUp;
    // Every event as it is applied (dropped ones are not): how the widget layer learns of presses,
    // moves and releases.
    Event<const InputEvent&> onEvent;

    // Enabled actions are updated at each input step (InputAction calls these).
    void RegisterAction(const std::shared_ptr<InputAction*>& link);

    // The input step; public so that a host without a frame loop can run it.
    void Process();

private:
    void Attach(World& world);
    // False when the event made no sense (a finger that is not down) and was dropped.
    bool Apply(const InputEvent& event);
    bool ApplyFinger(const InputEvent& event);

    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<InputEvent> queue_;
    std::unordered_set<std::string> keysHeld_;
    std::unordered_set<std::string> keysPressed_;
    std::unordered_set<std::string> keysReleased_;
    std::unordered_map<std::string, glm::vec2> controls_;
    PointerState pointer_;
    glm::vec2 pointerLastFrame_{0.0f};
    std::vector<Finger> fingers_;
    std::unordered_map<int, glm::vec2> fingerLastFrame_;
    std::optional<int> pointerFinger_; // the finger that drives the pointer
    std::vector<std::weak_ptr<InputAction*>> actions_;
};

// Control paths compare without case: "<Gamepad>/leftStick" and "<gamepad>/leftstick" are one.
std::string CanonicalControlPath(std::string_view path);

} // namespace engine
