#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/AnimatedView.h"

namespace shopfloor {

// Every screen of the game: a thin layer over the animated view on the same object. Visibility
// is the view's state; the screen keeps no copy of it.
class BaseUIScreen : public engine::Behaviour {
public:
    engine::Handle<engine::ui::AnimatedView> view;
    // Raised after every Show.
    engine::Event<> OnShow;
    // Raised after every Hide and HideInstant, as the hide starts (not when its animation ends).
    engine::Event<> OnHide;

    // The creation hook: finds the view and listens for the end of its hides. Overrides run it first.
    void Awake() override;
    void OnDestroy() override;

    // Runs each time a hide of the view has finished.
    virtual void OnHidden() {}
    // Activates the screen's object when needed, starts the animated show, then raises OnShow.
    virtual void Show();
    // Starts the animated hide, then raises OnHide at once.
    virtual void Hide();

    void HideInstant();
    // True while the view is showing or visible.
    bool IsVisible() const;
    void SetCanvasEnabled(bool v);
    // Off, the screen stays on screen and ignores touches.
    void SetInteractable(bool v);
    // The view, looked up on the same object when none is stored yet.
    engine::ui::AnimatedView* View();

private:
    engine::Handle<engine::ui::AnimatedView> listenedView_;
    engine::Event<>::Token hiddenToken_ = 0;
};

} // namespace shopfloor
