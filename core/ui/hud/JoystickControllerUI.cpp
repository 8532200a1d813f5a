/*
 * Makes a joystick that jumps to where the finger lands and returns home on release. A drag begin
 * moves and dims the joystick and presses its stick, later drags are forwarded to the stick, and
 * Release undoes all of it. Release is shared by the normal drag end, by disabling the component
 * and by switching input off, so an interrupted drag cannot leave the stick deflected. Start must
 * have run first, as it stores the home position and the parent rectangle that a drag needs.
 */
#include "core/ui/hud/JoystickControllerUI.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/input/OnScreenControl.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<JoystickControllerUI>("JoystickControllerUI")
                              .Field("_mainJoystickObject", &JoystickControllerUI::_mainJoystickObject)
                              .Method("HandleInput", &JoystickControllerUI::HandleInput);
} // namespace

engine::ui::RectTransform* JoystickControllerUI::JoystickRect() const {
    engine::ui::CanvasGroup* group = _mainJoystickObject.Get();
    return group ? engine::ui::RectTransform::Of(group->gameObject()) : nullptr;
}

// The stick is taken to be the first child of the joystick object, so the order of the children in
// the scene matters.
engine::GameObject* JoystickControllerUI::Stick() const {
    engine::ui::CanvasGroup* group = _mainJoystickObject.Get();
    if (!group) {
        return nullptr;
    }
    const auto& children = group->transform()->children();
    return children.empty() ? nullptr : children.front()->gameObject();
}

void JoystickControllerUI::Start() {
    engine::ui::RectTransform* rect = JoystickRect();
    if (!rect) {
        engine::Log::Warning("JoystickControllerUI " + gameObject()->name + ": no _mainJoystickObject to place");
        return;
    }
    const glm::vec2 p = rect->localPosition();
    // Read once, before a drag has moved the joystick; Release puts it back here.
    _controllerBasePos = glm::vec3(p, 0.0f);
    _parentRectTransform = rect->parentRect();
}

void JoystickControllerUI::OnDisable() {
    // No drag end can be counted on after a disable, so a running drag is finished here with a
    // blank event.
    if (_isDragging) {
        engine::ui::PointerEventData e;
        Release(e);
    }
}

void JoystickControllerUI::OnBeginDrag(engine::ui::PointerEventData& e) {
    // The _isDragging test keeps a second finger from moving the joystick away from the first.
    if (!_isInputEnabled || _isDragging) {
        return;
    }
    engine::ui::RectTransform* rect = JoystickRect();
    engine::ui::RectTransform* area = _parentRectTransform.Get();
    if (!rect || !area) {
        return;
    }
    glm::vec2 local(0.0f);
    // The press position is used rather than the current one, because the pointer has already
    // travelled by the time a drag is recognised. The point is converted into the parent's space,
    // the one the local position is set in. If the conversion fails, the joystick stays where it
    // is.
    if (area->ScreenPointToLocalPoint(e.pressPosition, local)) {
        rect->SetLocalPosition(local);
    }
    engine::ui::CanvasGroup* group = _mainJoystickObject.Get();
    // The group needs no null check: JoystickRect returned a rectangle above, which it does only
    // when the group exists.
    group->interactable = true;
    group->alpha = DraggingAlpha;
    _isDragging = true;
    // The stick is centred on the press now, so its value counts from there.
    if (engine::GameObject* stick = Stick()) {
        if (auto* control = stick->GetComponent<engine::OnScreenStick>()) {
            control->OnPointerDown(e.pressPosition);
        }
    }
}

void JoystickControllerUI::OnDrag(engine::ui::PointerEventData& e) {
    if (!_isInputEnabled) {
        return;
    }
    engine::GameObject* stick = Stick();
    if (!stick) {
        return;
    }
    // The stick gets the drag in two ways: as a UI event for drag handlers on its object, and as a
    // direct call to the on-screen control with the pointer's position.
    engine::ui::ExecuteEvents::Execute(stick, e, &engine::ui::IDragHandler::OnDrag);
    if (auto* control = stick->GetComponent<engine::OnScreenStick>()) {
        control->OnDrag(e.position);
    }
}

void JoystickControllerUI::OnEndDrag(engine::ui::PointerEventData& e) {
    // With input off, HandleInput has already released any running drag.
    if (!_isInputEnabled) {
        return;
    }
    Release(e);
}

void JoystickControllerUI::HandleInput(bool enabled) {
    _isInputEnabled = enabled;
    if (!enabled && _isDragging) {
        engine::ui::PointerEventData e;
        // Calls Release directly, because OnEndDrag turns calls away once _isInputEnabled is
        // false.
        Release(e);
    }
}

// Each part is looked up and tested separately, so a missing stick still lets the flag, the
// opacity and the position be reset.
void JoystickControllerUI::Release(engine::ui::PointerEventData& e) {
    if (engine::GameObject* stick = Stick()) {
        engine::ui::ExecuteEvents::Execute(stick, e, &engine::ui::IPointerUpHandler::OnPointerUp);
        if (auto* control = stick->GetComponent<engine::OnScreenStick>()) {
            control->OnPointerUp();
        }
    }
    _isDragging = false;
    if (engine::ui::CanvasGroup* group = _mainJoystickObject.Get()) {
        group->interactable = false;
        group->alpha = 1.0f;
    }
    if (engine::ui::RectTransform* rect = JoystickRect()) {
        rect->SetLocalPosition(glm::vec2(_controllerBasePos));
    }
}

} // namespace shopfloor
