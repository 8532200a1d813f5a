#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenControl.h"

namespace shopfloor {

// Where on the screen a drag may start.
enum class OnScreenAllowedArea { WholeScreen = 0, LeftSide = 1, RightSide = 2 };

struct OnScreenAllowedAreaUtility {
    // A point exactly on the middle line is on neither side.
    static bool IsScreenPointInAllowedArea(OnScreenAllowedArea area, glm::vec2 point);
};

// Tracking of single fingers, shared by every area that needs it: on while any area wants it.
class TouchTracking {
public:
    static void Enable() { ++users_; }
    static void Disable() {
        if (users_ > 0) {
            --users_;
        }
    }
    static bool IsEnabled() { return users_ > 0; }
    static int Users() { return users_; }

private:
    static inline int users_ = 0;
};

// A touch area that turns a finger's drag into a stick value: each frame's pixel delta of the
// followed finger, scaled, written into the control named by its control path; zero at rest.
class OnScreenDragArea : public engine::OnScreenControl {
public:
    // ---- Authored ---------------------------------------------------------------------------
    // The control written ("<Gamepad>/leftStick").
    std::string _controlPath;
    OnScreenAllowedArea _startDragAllowedArea = OnScreenAllowedArea::WholeScreen;
    glm::vec2 _inputScale{1.0f, 1.0f};

    // ---- State ------------------------------------------------------------------------------
    std::optional<int> _currentFinger;
    glm::vec2 _inputValue{0.0f};
    glm::vec2 _lastScreenPosition{0.0f};
    bool _resetInputNextFrame = false;
    int64_t _inputReceivedAtFrame = -1;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnFingerDown(const engine::Finger& finger);
    void OnFingerMove(const engine::Finger& finger);
    void OnFingerUp(const engine::Finger& finger);

private:
    engine::InputSystem* input_ = nullptr;
    engine::Event<const engine::Finger&>::Token downToken_ = 0;
    engine::Event<const engine::Finger&>::Token moveToken_ = 0;
    engine::Event<const engine::Finger&>::Token upToken_ = 0;
    bool tracking_ = false;
};

} // namespace shopfloor
