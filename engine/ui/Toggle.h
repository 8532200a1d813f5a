#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off switch. A click flips it; in a group, turning one on turns the others off, and
// without allowSwitchOff the one that is on stays on when clicked.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;
    Handle<ToggleGroup> group;
    Event<bool> onValueChanged;

    // Sets the value and raises onValueChanged when it changed.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    void OnPointerClick(PointerEventData& e) override;
    void Start() override;

protected:
    // Runs whenever the value changes, notified or not.
    virtual void OnValueApplied() {}

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void SwitchOff(bool notify);
};

// Keeps at most one of its toggles on.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    // Every toggle of the group, active or not, in scene order.
    std::vector<Toggle*> Toggles() const;
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    // Turns the toggle at this scene-order index on as a click would.
    bool SetOn(int index);
};

// One tab of a tab group: a toggle whose page is active exactly while it is on, and whose click
// listeners hear every click on it.
class TabButton : public Toggle {
public:
    Handle<GameObject> page;
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnValueApplied() override;
};

} // namespace engine::ui
