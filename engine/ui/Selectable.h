#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

// The base of the widgets the player operates. It takes input while it is interactable and every
// canvas group above it lets interaction through.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;

    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
    // A pointer is held down on it.
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

private:
    bool pressed_ = false;
};

// A button: a click while it is active and interactable runs its click listeners.
class Button : public Selectable, public IPointerClickHandler {
public:
    // Listeners: Add (a function or object and method) returns a token for Remove; Clear removes
    // all. Added during a click they run from the next click; removed, they do not run again.
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // What a click does: onClick when active and interactable. Derived buttons may animate first
    // and raise onClick themselves.
    virtual void Press();
};

} // namespace engine::ui
