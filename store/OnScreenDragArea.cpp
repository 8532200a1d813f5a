/*
 * Follows one finger at a time and turns its movement into a value for an on-screen control. A
 * finger that goes down inside the allowed part of the screen is claimed, and later move and up
 * events act only when they carry its id. Every accepted move sends the scaled step since the last
 * position, and Update sends zero once a frame passes without one, so a finger held still stops
 * driving the control. OnEnable attaches the handlers and takes one count of the shared touch
 * tracking; OnDisable gives both back.
 */
#include "store/OnScreenDragArea.h"

#include "engine/content/Registration.h"
#include "engine/core/Time.h"
#include "engine/ui/Screen.h"

namespace shopfloor {

namespace {

const bool areas = engine::RegisterEnum<OnScreenAllowedArea>("OnScreenAllowedArea",
                                                             {{"WholeScreen", OnScreenAllowedArea::WholeScreen},
                                                              {"LeftSide", OnScreenAllowedArea::LeftSide},
                                                              {"RightSide", OnScreenAllowedArea::RightSide}});

const auto registration = engine::RegisterComponent<OnScreenDragArea>("OnScreenDragArea")
                              .Field("_controlPath", &OnScreenDragArea::_controlPath)
                              .Field("_startDragAllowedArea", &OnScreenDragArea::_startDragAllowedArea)
                              .Field("_inputScale", &OnScreenDragArea::_inputScale);

} // namespace

bool OnScreenAllowedAreaUtility::IsScreenPointInAllowedArea(OnScreenAllowedArea area, glm::vec2 point) {
    // Read at each call, so the halves follow a changed screen width. The float division keeps the
    // half pixel: a width of 1125 gives 562.5.
    const float middle = static_cast<float>(engine::Screen::width) / 2.0f;
    switch (area) {
    case OnScreenAllowedArea::WholeScreen: return true;
    case OnScreenAllowedArea::LeftSide: return point.x < middle;
    case OnScreenAllowedArea::RightSide: return point.x > middle;
    }
    // Reached only by a value outside the enum, which then accepts no touch.
    return false;
}

void OnScreenDragArea::OnEnable() {
    controlPath = _controlPath;
    // The flag limits this area to one count in the shared counter, so OnDisable returns exactly
    // what was taken and tracking stays on for other areas.
    if (!tracking_) {
        TouchTracking::Enable();
        tracking_ = true;
    }
    input_ = &engine::InputSystem::Of(*gameObject()->world());
    downToken_ = input_->onFingerDown.Add(this, &OnScreenDragArea::OnFingerDown);
    moveToken_ = input_->onFingerMove.Add(this, &OnScreenDragArea::OnFingerMove);
    upToken_ = input_->onFingerUp.Add(this, &OnScreenDragArea::OnFingerUp);
    _currentFinger.reset();
}

void OnScreenDragArea::OnDisable() {
    engine::OnScreenControl::OnDisable();
    // The input system is a service of the world and outlives its objects.
    if (engine::InputSystem* input = input_) {
        input->onFingerDown.Remove(downToken_);
        input->onFingerMove.Remove(moveToken_);
        input->onFingerUp.Remove(upToken_);
    }
    input_ = nullptr;
    _currentFinger.reset();
    if (tracking_) {
        TouchTracking::Disable();
        tracking_ = false;
    }
}

void OnScreenDragArea::OnFingerDown(const engine::Finger& finger) {
    if (!TouchTracking::IsEnabled() || _currentFinger) {
        return;
    }
    if (!OnScreenAllowedAreaUtility::IsScreenPointInAllowedArea(_startDragAllowedArea, finger.position)) {
        return;
    }
    _currentFinger = finger.id;
    _lastScreenPosition = finger.position;
}

void OnScreenDragArea::OnFingerMove(const engine::Finger& finger) {
    if (!TouchTracking::IsEnabled() || !_currentFinger || *_currentFinger != finger.id) {
        return;
    }
    // Measured from the last event, not from where the touch began: moving from (100, 200) to
    // (110, 195) gives (10, -5), which a scale of (2, 2) sends as (20, -10).
    const glm::vec2 delta = finger.position - _lastScreenPosition;
    _inputValue = delta;
    SendValueToControl(delta * _inputScale);
    _resetInputNextFrame = true;
    _inputReceivedAtFrame = engine::Time::frameCount;
    _lastScreenPosition = finger.position;
}

void OnScreenDragArea::OnFingerUp(const engine::Finger& finger) {
    if (!TouchTracking::IsEnabled() || !_currentFinger || *_currentFinger != finger.id) {
        return;
    }
    // Frees the area for the next finger. Update does nothing without a followed finger, so the
    // final zero has to be sent here.
    _currentFinger.reset();
    SendValueToControl(glm::vec2(0.0f));
}

void OnScreenDragArea::Update() {
    if (!_currentFinger || !_resetInputNextFrame) {
        return;
    }
    // A move received in frame 50 survives that frame's Update; the Update of frame 51 sends zero
    // unless another move came first.
    if (_inputReceivedAtFrame != engine::Time::frameCount) {
        SendValueToControl(glm::vec2(0.0f));
        _inputValue = glm::vec2(0.0f);
    }
}

} // namespace shopfloor
