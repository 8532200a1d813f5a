/*
 * Delays a button's click until its release animation has played. Pointer down shrinks the button,
 * pointer up starts a chain of two tweens, and the end of that chain calls HandleClick, which
 * either invokes the click or drops it. _wasClicked locks out presses while the chain runs, and
 * _isDragging carries the fact of a scroll from OnBeginDrag to HandleClick.
 */
#include "core/ui/hud/AnimatedButton.h"

#include "engine/content/Registration.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<AnimatedButton>("AnimatedButton")
                              .Base<engine::ui::Button>()
                              .Field("_isBackButton", &AnimatedButton::_isBackButton)
                              .Method("HandleClick", &AnimatedButton::HandleClick);
} // namespace

void AnimatedButton::Awake() {
    engine::ui::Button::Awake();
    // Later scales are worked out from this stored value rather than the current one, so repeated
    // presses cannot shrink the button step by step.
    _baseButtonScale = transform()->localScale();
}

void AnimatedButton::OnDisable() {
    engine::ui::Button::OnDisable();
    // The tweens go first, otherwise a running one could write over the scale restored below.
    engine::Tween::KillTweensOf(transform());
    transform()->SetLocalScale(_baseButtonScale);
    // HandleClick normally clears this flag at the end of the animation. With the animation killed
    // it must be cleared here, or the button would ignore presses once enabled again.
    _wasClicked = false;
    _isDragging = false;
    _objectScrollRect.Reset();
}

void AnimatedButton::OnPointerDown(engine::ui::PointerEventData& e) {
    engine::ui::Button::OnPointerDown(e);
    if (_wasClicked || !IsInteractable()) {
        return;
    }
    // A drag whose release was ignored must not swallow this press's click.
    _isDragging = false;
    engine::Tween::Scale(transform(), _baseButtonScale * PressedScale, ScaleDuration);
}

void AnimatedButton::OnPointerUp(engine::ui::PointerEventData& e) {
    if (_wasClicked || !IsInteractable()) {
        return;
    }
    _wasClicked = true;
    engine::ui::Button::OnPointerUp(e);
    engine::Transform* t = transform();
    engine::Tween::KillTweensOf(t);
    // The callbacks run later, when the button may already be destroyed. They hold a handle and
    // test it before using the raw transform pointer t.
    engine::Handle<AnimatedButton> self(this);
    engine::Tween::Scale(t, _baseButtonScale, ScaleDuration).OnComplete([self, t] {
        if (!self) {
            return;
        }
        engine::Tween::PunchScale(t, glm::vec3(PunchStrength), PunchDuration, PunchVibrato, PunchElasticity)
            .OnComplete([self] {
                if (AnimatedButton* button = self.Get()) {
                    button->HandleClick();
                }
            });
    });
}

void AnimatedButton::OnPointerClick(engine::ui::PointerEventData&) {}

void AnimatedButton::HandleClick() {
    // Cleared before the click is invoked, so listeners find the button ready for its next press.
    _wasClicked = false;
    if (_isDragging) {
        _isDragging = false;
        return;
    }
    InvokeClick();
}

void AnimatedButton::OnBeginDrag(engine::ui::PointerEventData& e) {
    engine::GameObject* parent = gameObject()->Parent();
    // The search starts at the parent, so a scroll view on the button's own object is not
    // considered. When none is found, _isDragging stays false and the press still clicks.
    engine::ui::ScrollRect* scroll = parent ? parent->GetComponentInParent<engine::ui::ScrollRect>() : nullptr;
    _objectScrollRect = scroll;
    if (!scroll) {
        return;
    }
    scroll->OnBeginDrag(e);
    _isDragging = true;
}

void AnimatedButton::OnDrag(engine::ui::PointerEventData& e) {
    if (engine::ui::ScrollRect* scroll = _objectScrollRect.Get()) {
        scroll->OnDrag(e);
    }
}

void AnimatedButton::OnEndDrag(engine::ui::PointerEventData& e) {
    if (engine::ui::ScrollRect* scroll = _objectScrollRect.Get()) {
        scroll->OnEndDrag(e);
    }
    // _isDragging is left set on purpose: HandleClick runs after the release animation and needs
    // it to swallow the click.
    _objectScrollRect.Reset();
}

} // namespace shopfloor
