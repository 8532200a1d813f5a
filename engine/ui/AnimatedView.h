#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

class Canvas;

enum class ViewState { Showing, Visible, Hiding, Hidden };

// A panel that shows and hides with authored durations on the unscaled frame clock. While hidden
// its canvas (on the same object, when there is one) is disabled, so it neither draws nor takes
// touches. Show while hiding, or hide while showing, turns the animation round from its start.
class AnimatedView : public Behaviour {
public:
    float showDuration = 0.3f;
    float hideDuration = 0.3f;
    // The state the view is in when created: hidden, without callbacks, or visible.
    bool startHidden = false;

    Event<> OnShowing;
    Event<> OnShown;
    Event<> OnHiding;
    Event<> OnHidden;

    void Show();
    void Hide();
    // Hidden at once (callbacks of the hide included); a show in progress never completes.
    void InstantHide();

    ViewState state() const { return state_; }
    bool IsShowing() const { return state_ == ViewState::Showing; }
    bool IsVisible() const { return state_ == ViewState::Visible; }
    bool IsHiding() const { return state_ == ViewState::Hiding; }
    bool IsHidden() const { return state_ == ViewState::Hidden; }
    // 0 to 1 through the running show or hide; 1 when settled.
    float AnimationProgress() const;

    Canvas* canvas() const;

    void Awake() override;
    void Update() override;

private:
    void Finish();
    void SetCanvasEnabled(bool on);

    ViewState state_ = ViewState::Visible;
    double elapsed_ = 0.0;
};

} // namespace engine::ui
