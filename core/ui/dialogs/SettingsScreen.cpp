/*
 * Keeps the settings controls, the saved record and the running systems in step. Awake subscribes
 * to the load notification, and DataLoaded then copies the record into the controls, applies it to
 * sound, input and quality, and finally binds the toggle handlers. From then on each handler
 * writes the record first and applies the change next. Every subscription captures this screen, so
 * OnDestroy removes them using the tokens and handles stored when they were made.
 */
#include "core/ui/dialogs/SettingsScreen.h"

#include "core/GameManager.h"
#include "core/QualityManager.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "store/PlayerInputSystem.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<SettingsScreen>("SettingsScreen")
                              .Base<BaseUIScreen>()
                              .Field("MusicToggle", &SettingsScreen::MusicToggle)
                              .Field("SfxToggle", &SettingsScreen::SfxToggle)
                              .Field("DualJoystickToggle", &SettingsScreen::DualJoystickToggle)
                              .Field("LoweRes", &SettingsScreen::LoweRes)
                              .Field("SensitivitySlider", &SettingsScreen::SensitivitySlider)
                              .Method("ConfirmSettigns", &SettingsScreen::ConfirmSettigns)
                              .Method("ShowPrivacy", &SettingsScreen::ShowPrivacy)
                              .Method("HandleHack", &SettingsScreen::HandleHack)
                              .Method("SensitivityValueChange", &SettingsScreen::SensitivityValueChange);

// Names the calling operation in the log, so a missing saver can be traced to the control that
// needed it. Callers have to handle the null result.
DataSaver* Saver(const char* operation) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error(std::string("SettingsScreen.") + operation + ": no DataSaver");
    }
    return saver;
}

void SetMusic(bool on) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->SetMusic(on);
    }
}

void SetEffects(bool on) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->playingSound = on;
    }
}

void SetLowerResolution(bool on) {
    if (QualityManager* quality = QualityManager::Instance()) {
        quality->SetLowerResolution(on);
    }
}

// The double joystick is the standard controller pair; without it the look is a drag.
void SetDoubleJoystick(bool doubleJoystick) {
    if (PlayerInputSystem* input = PlayerInputSystem::Instance()) {
        // The input system's flag has the opposite sense, hence the negation: a double joystick
        // passes false.
        input->ChangeControllerType(!doubleJoystick);
    }
}

void SetRotationFactor(float value) {
    if (PlayerInputSystem* input = PlayerInputSystem::Instance()) {
        input->ChangeRotationSensitivity(value);
    }
}

} // namespace

void SettingsScreen::Awake() {
    BaseUIScreen::Awake();
    // The flag keeps a repeated Awake from subscribing twice, which would also lose the first
    // token.
    if (!dataLoadedSubscribed_) {
        dataLoadedToken_ = DataSaver::OnDataLoaded.Add([this] { DataLoaded(); });
        dataLoadedSubscribed_ = true;
    }
    if (engine::ui::Slider* slider = SensitivitySlider.Get(); slider && !listenedSlider_) {
        sliderToken_ = slider->onValueChanged.Add([this](float) { SensitivityValueChange(); });
        // Remembers the slider actually listened to, so the token is later removed from that one
        // even if SensitivitySlider has been pointed elsewhere.
        listenedSlider_ = slider;
    }
    // A screen created after the save was loaded has missed the notification.
    if (DataSaver* saver = DataSaver::Instance(); saver && saver->IsDataLoaded() && !dataLoaded) {
        DataLoaded();
    }
}

// The load event is static and can outlive this screen; a listener left in it would call into a
// destroyed object. The base hook runs last, after the subscriptions are gone.
void SettingsScreen::OnDestroy() {
    if (dataLoadedSubscribed_) {
        DataSaver::OnDataLoaded.Remove(dataLoadedToken_);
        dataLoadedSubscribed_ = false;
    }
    if (engine::ui::Slider* slider = listenedSlider_.Get()) {
        slider->onValueChanged.Remove(sliderToken_);
    }
    listenedSlider_.Reset();
    Unbind(boundMusic_);
    Unbind(boundSfx_);
    Unbind(boundControls_);
    Unbind(boundLower_);
    handlersBound_ = false;
    BaseUIScreen::OnDestroy();
}

void SettingsScreen::DataLoaded() {
    // Set before the slider is moved below, so that a change it reports is stored as well as
    // applied.
    dataLoaded = true;
    DataSaver* saver = Saver("DataLoaded");
    if (!saver) {
        return;
    }
    // Read into locals before any toggle moves: on a repeated load the handlers are already bound
    // and may write to the record while the toggles are being set.
    const bool musicOff = saver->HasMusicOff();
    const bool soundOff = saver->HasSoundOff();
    const bool doubleJoystick = saver->HasDoubleJoystick();
    const bool lowerResolution = saver->HasLowerResolution();

    // The handlers are not bound on the first load, so showing the record writes nothing back.
    if (MusicToggle) {
        // The record stores "off" for music and effects while the toggles mean "on", so both are
        // inverted; the other two toggles match their flags directly.
        MusicToggle->SetIsOn(!musicOff);
    }
    if (SfxToggle) {
        SfxToggle->SetIsOn(!soundOff);
    }
    if (DualJoystickToggle) {
        DualJoystickToggle->SetIsOn(doubleJoystick);
    }
    if (LoweRes) {
        LoweRes->SetIsOn(lowerResolution);
    }

    float sensitivity = saver->GetRotationSensitivity();
    // Also a record that never held one (0), and a value that is no number.
    if (!(sensitivity >= MinRotationSensitivity)) {
        // A stored 0.2 becomes 1.0, whereas exactly 0.3 is kept.
        sensitivity = DefaultRotationSensitivity;
        // Stored at once: the slider may already show this value and then reports no change.
        saver->SetRotationSensitivity(sensitivity);
    }
    if (SensitivitySlider) {
        SensitivitySlider->SetValue(sensitivity);
    }
    // Applied directly, because the slider may be missing or may report no change when its value
    // already matches.
    SetRotationFactor(sensitivity);

    // Only the lowered state is applied on load; a record without it leaves the current quality as
    // it is.
    if (lowerResolution) {
        SetLowerResolution(true);
    }
    // The toggles have no handlers yet on the first load, so setting them applied nothing; these
    // calls do it.
    SetMusic(!musicOff);
    SetEffects(!soundOff);
    SetDoubleJoystick(doubleJoystick);
    BindToggleHandlers();
}

void SettingsScreen::BindToggleHandlers() {
    if (handlersBound_) {
        return;
    }
    // One flag covers all four toggles, so a toggle missing at this moment does not get a handler
    // from a later load.
    handlersBound_ = true;
    Bind(boundMusic_, MusicToggle, &SettingsScreen::MusicSwitch);
    Bind(boundSfx_, SfxToggle, &SettingsScreen::SoundSwitch);
    Bind(boundControls_, DualJoystickToggle, &SettingsScreen::ControlsSwitch);
    Bind(boundLower_, LoweRes, &SettingsScreen::SwitchLower);
}

// Stores the toggle together with its token, since Unbind needs both to remove exactly this
// listener. A missing toggle leaves the record untouched.
void SettingsScreen::Bind(BoundToggle& bound, const engine::Handle<engine::ui::Toggle>& toggle,
                          void (SettingsScreen::*handler)(bool)) {
    engine::ui::Toggle* t = toggle.Get();
    if (!t) {
        return;
    }
    bound.toggle = t;
    bound.token = t->onValueChanged.Add([this, handler](bool value) { (this->*handler)(value); });
}

// The handle is reset afterwards, so a second call, or one for a toggle that was never bound, does
// nothing.
void SettingsScreen::Unbind(BoundToggle& bound) {
    if (engine::ui::Toggle* t = bound.toggle.Get()) {
        t->onValueChanged.Remove(bound.token);
    }
    bound.toggle.Reset();
}

void SettingsScreen::SensitivityValueChange() {
    engine::Log::Info("SensitivityValueChange");
    if (!SensitivitySlider) {
        return;
    }
    // Taken from the slider itself, as the method has no parameter and can also be called by name
    // through its registration.
    const float value = SensitivitySlider->value;
    SetRotationFactor(value);
    // Before the load a slider event is not the player's stored choice and must not be written to
    // the record.
    if (dataLoaded) {
        if (DataSaver* saver = Saver("SensitivityValueChange")) {
            saver->SetRotationSensitivity(value);
        }
    }
}

void SettingsScreen::MusicSwitch(bool value) {
    DataSaver* saver = Saver("MusicSwitch");
    if (!saver) {
        return;
    }
    // Inverted for the record: switching on stores "off" as false. The value is then read back, so
    // the sound follows what the record holds.
    saver->SetMusicOff(!value);
    SetMusic(!saver->HasMusicOff());
}

void SettingsScreen::SoundSwitch(bool value) {
    DataSaver* saver = Saver("SoundSwitch");
    if (!saver) {
        return;
    }
    saver->SetSfxOff(!value);
    SetEffects(!saver->HasSoundOff());
}

void SettingsScreen::ControlsSwitch(bool value) {
    DataSaver* saver = Saver("ControlsSwitch");
    if (!saver) {
        return;
    }
    // Stored without inversion, unlike the two sound settings, then read back from the record
    // before it is applied.
    saver->SetDoubleJoystick(value);
    SetDoubleJoystick(saver->HasDoubleJoystick());
}

void SettingsScreen::SwitchLower(bool value) {
    DataSaver* saver = Saver("SwitchLower");
    if (!saver) {
        return;
    }
    saver->SetLowerResolution(value);
    // Applies the toggle's value directly instead of reading the record back.
    SetLowerResolution(value);
}

void SettingsScreen::ConfirmSettigns() {
    if (DataSaver* saver = Saver("ConfirmSettigns")) {
        saver->SaveData();
    }
    // Runs with or without a saver, so the player can always leave the screen this way.
    Hide();
}

void SettingsScreen::ShowPrivacy() {
    if (GameManager* manager = GameManager::Instance()) {
        // The settings screen is not hidden here.
        manager->ShowGDPRFromOptions();
    } else {
        engine::Log::Error("SettingsScreen.ShowPrivacy: no GameManager");
    }
}

// Kept as a hidden control: five taps raise the store level by one, and so on every fifth tap.
void SettingsScreen::HandleHack() {
    ++taps;
    // The counter is never reset, so taps 5, 10 and 15 pass this test. A fifth tap without a
    // GameManager is used up, and the next chance comes five taps later.
    if (taps % 5 != 0) {
        return;
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->HackStoreLevel();
    } else {
        engine::Log::Error("SettingsScreen.HandleHack: no GameManager");
    }
}

} // namespace shopfloor
