#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

// A touch control on the screen that writes its value into a named control of the virtual
// gamepad ("<Gamepad>/leftStick"), where the input maps' bindings read it. The widget layer
// forwards its pointer notifications; positions are screen pixels.
class OnScreenControl : public Behaviour {
public:
    std::string controlPath;

    void SendValueToControl(glm::vec2 value);
    // A control that stops resets what it wrote.
    void OnDisable() override;
};

// A stick: the value is the drag from where the press started, scaled so that movementRange
// pixels give 1 and clamped to a length of 1. The knob offset is where the widget draws the knob.
class OnScreenStick : public OnScreenControl {
public:
    float movementRange = 50.0f;

    void OnPointerDown(glm::vec2 screenPosition);
    void OnDrag(glm::vec2 screenPosition);
    void OnPointerUp();

    bool pressed() const { return pressed_; }
    glm::vec2 knobOffset() const { return knobOffset_; }

private:
    bool pressed_ = false;
    glm::vec2 pressPosition_{0.0f};
    glm::vec2 knobOffset_{0.0f};
};

} // namespace engine
