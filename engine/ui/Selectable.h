#pragma once
#include "engine/content/CallbackList.h"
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

// A button: a click while it is active and interactable runs the calls authored for it, then the
// listeners added in code.
class Button : public Selectable, public IPointerClickHandler {
public:
    // Listeners: Add (a function or object and method) returns a token for Remove; Clear removes
    // all. Added during a click they run from the next click; removed, they do not run again.
    Event<> onClick;
    // The calls bound in the scene (authored as "onClick"); code listeners do not touch them.
    CallbackList onClickCalls;

    void OnPointerClick(PointerEventData& e) override;
    // What a click does: InvokeClick when active and interactable. Derived buttons may animate
    // first and invoke the click themselves.
    virtual void Press();
    // The authored calls, then the listeners.
    void InvokeClick();
};

} // namespace engine::ui
