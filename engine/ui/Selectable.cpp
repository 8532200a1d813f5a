/*
 * A pointer click and a direct call to Press pass the same active and interactable checks before
 * the authored calls and the listeners run.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        pressed_ = true;
    }
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

// Otherwise a widget disabled while held would still read as pressed when enabled again.
void Selectable::OnDisable() { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    InvokeClick();
}

void Button::InvokeClick() {
    onClickCalls.Invoke();
    onClick.Raise();
}

} // namespace engine::ui
