/*
 * Joins a screen's show and hide calls to the animated view on its object and tells listeners
 * about them. Awake subscribes to the view's OnHidden event, and OnDestroy must undo that, because
 * the stored callback captures this. Without a view the screen still raises OnShow and OnHide, so
 * listeners of those events keep working.
 */
#include "core/ui/BaseUIScreen.h"

#include "engine/content/Registration.h"
#include "engine/ui/Canvas.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<BaseUIScreen>("BaseUIScreen")
                              .Method("Show", &BaseUIScreen::Show)
                              .Method("Hide", &BaseUIScreen::Hide)
                              .Method("HideInstant", &BaseUIScreen::HideInstant)
                              .Method("SetCanvasEnabled", &BaseUIScreen::SetCanvasEnabled)
                              .Method("SetInteractable", &BaseUIScreen::SetInteractable);
} // namespace

void BaseUIScreen::Awake() {
    view = GetComponent<engine::ui::AnimatedView>();
    if (engine::ui::AnimatedView* v = view.Get()) {
        // Virtual, so the most derived OnHidden runs.
        hiddenToken_ = v->OnHidden.Add([this] { OnHidden(); });
        // The token belongs to this view. It is remembered apart from the public view field, so
        // that OnDestroy removes the listener from the right view even if the field has been
        // reassigned.
        listenedView_ = v;
    }
}

void BaseUIScreen::OnDestroy() {
    if (engine::ui::AnimatedView* v = listenedView_.Get()) {
        v->OnHidden.Remove(hiddenToken_);
    }
    listenedView_.Reset();
}

engine::ui::AnimatedView* BaseUIScreen::View() {
    if (!view) {
        view = GetComponent<engine::ui::AnimatedView>();
    }
    return view.Get();
}

void BaseUIScreen::Show() {
    // Checks the whole hierarchy, but activates just this object; an inactive parent stays
    // inactive.
    if (!gameObject()->activeInHierarchy()) {
        gameObject()->SetActive(true);
    }
    if (engine::ui::AnimatedView* v = View()) {
        v->Show();
    }
    OnShow.Raise();
}

// Reads the stored view without looking one up, unlike Show.
void BaseUIScreen::Hide() {
    if (engine::ui::AnimatedView* v = view.Get()) {
        v->Hide();
    }
    OnHide.Raise();
}

void BaseUIScreen::HideInstant() {
    if (engine::ui::AnimatedView* v = view.Get()) {
        v->InstantHide();
    }
    OnHide.Raise();
}

bool BaseUIScreen::IsVisible() const {
    const engine::ui::AnimatedView* v = view.Get();
    return v && (v->IsShowing() || v->IsVisible());
}

void BaseUIScreen::SetCanvasEnabled(bool v) {
    if (engine::ui::AnimatedView* av = view.Get()) {
        if (engine::ui::Canvas* c = av->canvas()) {
            c->SetEnabled(v);
        }
    }
}

// Switches the raycaster on the view's object; a view without one is left unchanged.
void BaseUIScreen::SetInteractable(bool v) {
    if (engine::ui::AnimatedView* av = view.Get()) {
        if (auto* raycaster = av->GetComponent<engine::ui::GraphicRaycaster>()) {
            raycaster->SetEnabled(v);
        }
    }
}

} // namespace shopfloor
