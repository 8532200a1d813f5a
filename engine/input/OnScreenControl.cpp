/*
 * Turns presses and drags on a widget into a control value written straight to the input system;
 * release and disabling write zero, so the control does not stay deflected.
 */
#include "engine/input/OnScreenControl.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"

namespace engine {

void OnScreenControl::SendValueToControl(glm::vec2 value) {
    if (!controlPath.empty()) {
        InputSystem::Of(*gameObject()->world()).WriteControl(controlPath, value);
    }
}

void OnScreenControl::OnDisable() { SendValueToControl(glm::vec2(0.0f)); }

void OnScreenStick::OnPointerDown(glm::vec2 screenPosition) {
    pressed_ = true;
    pressPosition_ = screenPosition;
    knobOffset_ = glm::vec2(0.0f);
}

void OnScreenStick::OnDrag(glm::vec2 screenPosition) {
    // The range test also protects the division below from zero.
    if (!pressed_ || movementRange <= 0.0f) {
        return;
    }
    glm::vec2 offset = screenPosition - pressPosition_;
    // With a range of 50, a drag of (60, 80) has length 100, is cut to (30, 40) and sends (0.6,
    // 0.8).
    if (glm::length(offset) > movementRange) {
        offset = glm::normalize(offset) * movementRange;
    }
    knobOffset_ = offset;
    SendValueToControl(offset / movementRange);
}

void OnScreenStick::OnPointerUp() {
    pressed_ = false;
    knobOffset_ = glm::vec2(0.0f);
    SendValueToControl(glm::vec2(0.0f));
}

} // namespace engine
