/*
 * Runs a panel through showing, visible, hiding and hidden. Show and Hide start a phase and reset
 * its clock, Update counts the time, and Finish settles the state. The state changes before each
 * event is raised, so a handler sees the new one and may turn the view round; code after such an
 * event must check the state again.
 */
#include "engine/ui/AnimatedView.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
constexpr double kEpsilon = 1e-6;
}

Canvas* AnimatedView::canvas() const { return gameObject()->GetComponent<Canvas>(); }

void AnimatedView::Awake() {
    // A hide already under way is left to run its course.
    if (startHidden && state_ == ViewState::Visible) {
        state_ = ViewState::Hidden;
        SetCanvasEnabled(false);
    }
}

void AnimatedView::SetCanvasEnabled(bool on) {
    if (Canvas* c = canvas()) {
        c->SetEnabled(on);
    }
}

void AnimatedView::Show() {
    if (state_ == ViewState::Showing || state_ == ViewState::Visible) {
        return;
    }
    state_ = ViewState::Showing;
    elapsed_ = 0.0;
    SetCanvasEnabled(true);
    OnShowing.Raise();
    // A handler may have called Hide meanwhile, and finishing then would cut that hide short.
    if (state_ == ViewState::Showing && showDuration <= 0.0f) {
        Finish();
    }
}

void AnimatedView::Hide() {
    if (state_ == ViewState::Hiding || state_ == ViewState::Hidden) {
        return;
    }
    state_ = ViewState::Hiding;
    elapsed_ = 0.0;
    OnHiding.Raise();
    if (state_ == ViewState::Hiding && hideDuration <= 0.0f) {
        Finish();
    }
}

void AnimatedView::InstantHide() {
    if (state_ == ViewState::Hidden) {
        return;
    }
    if (state_ != ViewState::Hiding) {
        state_ = ViewState::Hiding;
        OnHiding.Raise();
        if (state_ != ViewState::Hiding) {
            return; // a callback showed it again
        }
    }
    Finish();
}

float AnimatedView::AnimationProgress() const {
    // A settled view has no duration and so reports 1; 0.15 into a show of 0.3 gives 0.5.
    const float duration = state_ == ViewState::Showing ? showDuration : state_ == ViewState::Hiding ? hideDuration : 0.0f;
    if (duration <= 0.0f) {
        return 1.0f;
    }
    return static_cast<float>(std::min(1.0, elapsed_ / duration));
}

void AnimatedView::Update() {
    if (state_ != ViewState::Showing && state_ != ViewState::Hiding) {
        return;
    }
    elapsed_ += Time::unscaledDeltaTime;
    const float duration = state_ == ViewState::Showing ? showDuration : hideDuration;
    if (elapsed_ + kEpsilon >= duration) {
        Finish();
    }
}

void AnimatedView::Finish() {
    if (state_ == ViewState::Showing) {
        state_ = ViewState::Visible;
        OnShown.Raise();
    } else if (state_ == ViewState::Hiding) {
        state_ = ViewState::Hidden;
        // The canvas goes off before OnHidden, so its handlers find the view already gone.
        SetCanvasEnabled(false);
        OnHidden.Raise();
    }
}

} // namespace engine::ui
