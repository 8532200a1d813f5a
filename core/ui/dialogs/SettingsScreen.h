#pragma once
#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Slider;
class Toggle;
} // namespace engine::ui

namespace shopfloor {

// The settings screen: edits the player's settings record and applies each change at once to
// sound, controls and quality. Inert until the save is loaded: before that a slider change only
// reaches the input system and the toggles have no handlers. Its object is meant to be active
// from the start (hidden by its view), so the saved settings are applied when the save loads.
class SettingsScreen : public BaseUIScreen {
public:
    // On: music plays.
    engine::Handle<engine::ui::Toggle> MusicToggle;
    // On: sound effects play.
    engine::Handle<engine::ui::Toggle> SfxToggle;
    // On: the double joystick (standard controllers).
    engine::Handle<engine::ui::Toggle> DualJoystickToggle;
    // On: lower resolution.
    engine::Handle<engine::ui::Toggle> LoweRes;
    // The look sensitivity; its range is authored.
    engine::Handle<engine::ui::Slider> SensitivitySlider;
    // The save has been loaded and the controls show it.
    bool dataLoaded = false;
    // Taps on the hidden level-up control since the screen was created.
    int taps = 0;

    // Stored sensitivities below this are taken for a record that never held one.
    static constexpr float MinRotationSensitivity = 0.3f;
    static constexpr float DefaultRotationSensitivity = 1.0f;

    // The creation hook: the base one, then listens for the save's load and the slider's changes.
    void Awake() override;
    void OnDestroy() override;

    void SensitivityValueChange();
    // Toggle handlers, bound once the save is loaded; each takes the toggle's new value.
    void MusicSwitch(bool value);
    void SoundSwitch(bool value);
    void ControlsSwitch(bool value);
    void SwitchLower(bool value);
    // Writes the save now and hides the screen.
    void ConfirmSettigns();
    void ShowPrivacy();
    // Every fifth tap raises the store level by one.
    void HandleHack();
    // The save is loaded: the controls show the record and the settings are applied.
    void DataLoaded();

private:
    struct BoundToggle {
        engine::Handle<engine::ui::Toggle> toggle;
        engine::Event<bool>::Token token = 0;
    };

    void BindToggleHandlers();
    void Bind(BoundToggle& bound, const engine::Handle<engine::ui::Toggle>& toggle, void (SettingsScreen::*handler)(bool));
    static void Unbind(BoundToggle& bound);

    engine::Event<>::Token dataLoadedToken_ = 0;
    bool dataLoadedSubscribed_ = false;
    engine::Handle<engine::ui::Slider> listenedSlider_;
    engine::Event<float>::Token sliderToken_ = 0;
    // The toggles' handlers are bound once, however often the save reports itself loaded.
    bool handlersBound_ = false;
    BoundToggle boundMusic_, boundSfx_, boundControls_, boundLower_;
};

} // namespace shopfloor
