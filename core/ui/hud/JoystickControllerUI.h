#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
} // namespace engine::ui

namespace shopfloor {

// The floating movement joystick: a drag anywhere on its area places the joystick under the
// finger, the stick (the joystick's first child) follows the finger, and the end of the drag
// puts the joystick back where it rests.
class JoystickControllerUI : public engine::Behaviour,
                             public engine::ui::IBeginDragHandler,
                             public engine::ui::IDragHandler,
                             public engine::ui::IEndDragHandler {
public:
    static constexpr float DraggingAlpha = 0.4f;

    // Authored: the joystick; its first child is the stick that takes the drag.
    engine::Handle<engine::ui::CanvasGroup> _mainJoystickObject;
    // The area the joystick is placed in: the rectangle of the joystick's parent.
    engine::Handle<engine::ui::RectTransform> _parentRectTransform;
    // The joystick's resting local position.
    glm::vec3 _controllerBasePos{0.0f};
    // The joystick is placed under a finger.
    bool _isDragging = false;
    // Drags are handled only while set.
    bool _isInputEnabled = true;

    void Start() override;
    // A joystick switched off mid-drag lets go of the stick, as the end of the drag would.
    void OnDisable() override;

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;
    // Off in the middle of a drag releases the stick at once.
    void HandleInput(bool enabled);

private:
    engine::GameObject* Stick() const;
    engine::ui::RectTransform* JoystickRect() const;
    // Lets go of the stick and puts the joystick back at rest.
    void Release(engine::ui::PointerEventData& e);
};

} // namespace shopfloor
