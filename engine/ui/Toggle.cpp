/*
 * Flips toggles and keeps a group to one that is on. A click goes through Set, which applies the
 * group rule, stores the value, runs the OnValueApplied hook and switches the others off.
 * Membership is held by the toggles: a group finds its members by walking the world on each call.
 */
#include "engine/ui/Toggle.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::ui {

// Brings dependent state, such as a tab's page, in line with the authored isOn without raising
// onValueChanged.
void Toggle::Start() { OnValueApplied(); }

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    SetIsOn(!isOn);
}

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = group.Get();
    if (!value && isOn && g && !g->allowSwitchOff) {
        // The one that is on in a group without switch-off stays on.
        bool otherOn = false;
        for (Toggle* t : g->Toggles()) {
            otherOn = otherOn || (t != this && t->isOn);
        }
        if (!otherOn) {
            return;
        }
    }
    if (value == isOn) {
        return;
    }
    isOn = value;
    OnValueApplied();
    // With A on and B clicked, B is already on here; A then switches off and raises false before B
    // raises true.
    if (value && g) {
        for (Toggle* t : g->Toggles()) {
            if (t != this) {
                t->SwitchOff(notify);
            }
        }
    }
    if (notify) {
        onValueChanged.Raise(isOn);
    }
}

// Skips the group rule in Set, so SetAllTogglesOff can turn off the last one even without
// allowSwitchOff.
void Toggle::SwitchOff(bool notify) {
    if (!isOn) {
        return;
    }
    isOn = false;
    OnValueApplied();
    if (notify) {
        onValueChanged.Raise(false);
    }
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    gameObject()->world()->VisitObjects(true, [&](const GameObject& go) {
        for (Toggle* t : go.GetComponents<Toggle>()) {
            if (t->group.Get() == this) {
                out.push_back(t);
            }
        }
        return true;
    });
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : Toggles()) {
        if (t->isOn) {
            return t;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : Toggles()) {
        t->SwitchOff(notify);
    }
}

bool ToggleGroup::SetOn(int index) {
    const std::vector<Toggle*> toggles = Toggles();
    if (index < 0 || index >= static_cast<int>(toggles.size())) {
        Log::Warning("ToggleGroup " + gameObject()->name + ": no toggle " + std::to_string(index));
        return false;
    }
    toggles[static_cast<size_t>(index)]->SetIsOn(true);
    return true;
}

void TabButton::OnPointerClick(PointerEventData& e) {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    // The flip comes first, so onClick listeners find the page already switched. They also hear a
    // click that the group rule left without effect.
    Toggle::OnPointerClick(e);
    onClick.Raise();
}

void TabButton::OnValueApplied() {
    if (GameObject* p = page.Get()) {
        p->SetActive(isOn);
    }
}

} // namespace engine::ui
