/*
 * Turns the events a host queues into one input state per frame. Process, run from the world's
 * EarlyUpdate hook, clears the per-frame marks, applies the waiting events in arrival order
 * through Apply and ApplyFinger, works out the pointer's movement and last updates the registered
 * actions, so they read a finished state. Key names and control paths are lowercased both when
 * stored and when looked up. WriteControl bypasses the queue and changes the stored value at once.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"

namespace engine {

namespace {
constexpr std::string_view kKeyboardPrefix = "<keyboard>/";

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
} // namespace

std::string CanonicalControlPath(std::string_view path) { return Lower(path); }

InputEvent InputEvent::Key(std::string key, bool down) {
    InputEvent e;
    e.type = Type::Key;
    e.name = std::move(key);
    e.down = down;
    return e;
}

InputEvent InputEvent::Control(std::string path, glm::vec2 value) {
    InputEvent e;
    e.type = Type::Control;
    e.name = std::move(path);
    e.value = value;
    return e;
}

InputEvent InputEvent::Pointer(Type type, glm::vec2 position) {
    InputEvent e;
    e.type = type;
    e.value = position;
    return e;
}

InputEvent InputEvent::Touch(Type type, int fingerId, glm::vec2 position) {
    InputEvent e;
    e.type = type;
    e.fingerId = fingerId;
    e.value = position;
    return e;
}

InputSystem::~InputSystem() {
    // The hook's lambda holds `this`, so it must go before the object does; 0 means no hook was
    // added.
    if (world_ && hook_ != 0) {
        world_->RemoveHook(hook_);
    }
}

InputSystem& InputSystem::Of(World& world) {
    InputSystem& system = world.Service<InputSystem>();
    // The first access for a world attaches the service; later ones find world_ set, so the hook
    // is added once.
    if (!system.world_) {
        system.Attach(world);
    }
    return system;
}

InputSystem* InputSystem::CurrentOrNull() {
    World* world = World::CurrentOrNull();
    return world ? &Of(*world) : nullptr;
}

void InputSystem::Attach(World& world) {
    world_ = &world;
    hook_ = world.AddHook(FramePhase::EarlyUpdate, [this] { Process(); }, kHookOrder);
}

void InputSystem::Queue(InputEvent event) { queue_.push_back(std::move(event)); }

void InputSystem::WriteControl(std::string_view path, glm::vec2 value) { controls_[CanonicalControlPath(path)] = value; }

glm::vec2 InputSystem::ReadControl(std::string_view path) const {
    const std::string canonical = CanonicalControlPath(path);
    // Keys are answered from keysHeld_, not controls_: "<Keyboard>/W" becomes "<keyboard>/w", the
    // 11 characters of the prefix are cut off and "w" is looked up.
    if (canonical.starts_with(kKeyboardPrefix)) {
        return keysHeld_.count(canonical.substr(kKeyboardPrefix.size())) ? glm::vec2(1.0f, 0.0f) : glm::vec2(0.0f);
    }
    // A control that was never written reads as zero, and find does not add an entry for it.
    auto it = controls_.find(canonical);
    return it == controls_.end() ? glm::vec2(0.0f) : it->second;
}

bool InputSystem::IsKeyHeld(std::string_view key) const { return keysHeld_.count(Lower(key)) > 0; }
bool InputSystem::WasKeyPressedThisFrame(std::string_view key) const { return keysPressed_.count(Lower(key)) > 0; }
bool InputSystem::WasKeyReleasedThisFrame(std::string_view key) const { return keysReleased_.count(Lower(key)) > 0; }

// The result points into fingers_, so it must not be kept past the next input step, which can
// erase or add fingers. A finger lifted this frame is still found.
const Finger* InputSystem::FindFinger(int id) const {
    for (const Finger& f : fingers_) {
        if (f.id == id) {
            return &f;
        }
    }
    return nullptr;
}

void InputSystem::RegisterAction(const std::shared_ptr<InputAction*>& link) {
    for (const auto& weak : actions_) {
        // A link already in the list is not added again, so its action is updated once per step.
        if (weak.lock() == link) {
            return;
        }
    }
    actions_.push_back(link);
}

void InputSystem::Process() {
    // The marks are cleared here and not at the end of the step, so they stay readable until the
    // next step.
    keysPressed_.clear();
    keysReleased_.clear();
    pointer_.wasPressedThisFrame = false;
    pointer_.wasReleasedThisFrame = false;
    // A lifted finger stays listed for one frame with phase Ended, so that readers can see the
    // lift, and is dropped here.
    std::erase_if(fingers_, [](const Finger& f) { return f.phase == TouchPhase::Ended; });
    fingerLastFrame_.clear();
    for (Finger& f : fingers_) {
        f.phase = TouchPhase::Stationary;
        f.delta = glm::vec2(0.0f);
        // Deltas are measured from this position however many moves arrive: from x = 10, moves to
        // 14 and then 20 in one step give 10, not 6.
        fingerLastFrame_[f.id] = f.position;
    }

    std::vector<InputEvent> events;
    // Events that a handler queues during the loop land in the emptied queue_ and wait for the
    // next step, and the list being walked does not change.
    events.swap(queue_);
    for (const InputEvent& e : events) {
        if (Apply(e)) {
            onEvent.Raise(e);
        }
    }
    pointer_.delta = pointer_.position - pointerLastFrame_;
    pointerLastFrame_ = pointer_.position;

    // Walks a copy, since an action's update may register another action and grow actions_.
    std::vector<std::weak_ptr<InputAction*>> actions = actions_;
    for (const auto& weak : actions) {
        if (auto link = weak.lock(); link && *link) {
            (*link)->UpdateFromControls(*this);
        }
    }
    // Drops links that have expired, been nulled or whose action is disabled; a disabled action
    // has to register again to be updated.
    std::erase_if(actions_, [](const std::weak_ptr<InputAction*>& weak) {
        auto link = weak.lock();
        return !link || !*link || !(*link)->enabled();
    });
}

bool InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
    case InputEvent::Type::Key: {
        const std::string key = Lower(e.name);
        const bool held = keysHeld_.count(key) > 0;
        // A repeated down for a held key does not count as a new press. Down and up within one
        // step leave the key in both keysPressed_ and keysReleased_, but not in keysHeld_.
        if (e.down && !held) {
            keysHeld_.insert(key);
            keysPressed_.insert(key);
        } else if (!e.down && held) {
            keysHeld_.erase(key);
            keysReleased_.insert(key);
        }
        return true;
    }
    case InputEvent::Type::Control:
        WriteControl(e.name, e.value);
        return true;
    case InputEvent::Type::PointerMove:
        pointer_.position = e.value;
        return true;
    case InputEvent::Type::PointerDown:
        pointer_.position = e.value;
        if (!pointer_.pressed) {
            pointer_.pressed = true;
            pointer_.wasPressedThisFrame = true;
        }
        return true;
    case InputEvent::Type::PointerUp:
        pointer_.position = e.value;
        if (pointer_.pressed) {
            pointer_.pressed = false;
            pointer_.wasReleasedThisFrame = true;
        }
        return true;
    case InputEvent::Type::FingerDown:
    case InputEvent::Type::FingerMove:
    case InputEvent::Type::FingerUp:
        return ApplyFinger(e);
    }
    return false;
}

bool InputSystem::ApplyFinger(const InputEvent& e) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.fingerId; });
    const bool live = it != fingers_.end() && it->phase != TouchPhase::Ended;
    // Only the warning is special here: control then passes to the move handling below, which
    // keeps the original start position.
    if (e.type == InputEvent::Type::FingerDown && live) {
        Log::Warning("Input: finger " + std::to_string(e.fingerId) + " went down twice; the second is taken as a move");
    } else if (e.type == InputEvent::Type::FingerDown) {
        if (it != fingers_.end()) {
            fingers_.erase(it); // lifted and down again in one frame: a new touch
        }
        Finger f;
        f.id = e.fingerId;
        f.phase = TouchPhase::Began;
        f.position = f.startPosition = e.value;
        f.beganFrame = Time::frameCount;
        fingers_.push_back(f);
        // Gives a move later in the same step a starting point for its delta.
        fingerLastFrame_[f.id] = e.value;
        // A finger takes the pointer only when it goes down while no other has it; one already
        // down does not inherit it after a lift.
        if (!pointerFinger_) {
            pointerFinger_ = f.id;
            // Calls Apply directly, so pointer_ changes but onEvent is not raised for this derived
            // press; listeners there get the finger event alone.
            Apply(InputEvent::Pointer(InputEvent::Type::PointerDown, e.value));
        }
        onFingerDown.Raise(f);
        return true;
    }
    if (!live) {
        Log::Warning("Input: no finger " + std::to_string(e.fingerId) + " is down; its event is ignored");
        return false;
    }
    Finger& f = *it;
    f.position = e.value;
    f.delta = e.value - fingerLastFrame_[f.id];
    const bool up = e.type == InputEvent::Type::FingerUp;
    // Began survives moves in the same step, so readers do not miss the start of a touch, but a
    // lift overrides it.
    if (up) {
        f.phase = TouchPhase::Ended;
    } else if (f.phase != TouchPhase::Began) {
        f.phase = TouchPhase::Moved;
    }
    if (pointerFinger_ == f.id) {
        Apply(InputEvent::Pointer(up ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove, e.value));
        if (up) {
            pointerFinger_.reset();
        }
    }
    // Copy: a handler may put another finger down and grow the list.
    const Finger copy = f;
    if (up) {
        onFingerUp.Raise(copy);
    } else {
        onFingerMove.Raise(copy);
    }
    return true;
}

} // namespace engine
