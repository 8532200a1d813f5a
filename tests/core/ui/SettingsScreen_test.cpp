/*
 * Runs the settings screen against the start-up managers and a save folder, checking that a
 * changed control reaches the save data, the sound engine, the input system or the quality level.
 * Start builds a world with BuildSettings, settles consent and steps until the save is loaded;
 * calling it again within a test stands for the next launch over the same data. BuildSettings
 * reassigns the component pointers of the fixture, so a pointer copied before a restart must not
 * be used after it. The quality level and the controller event are static and outlive a world,
 * which is why set-up and tear-down deal with them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/QualityManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/dialogs/SettingsScreen.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/QualitySettings.h"
#include "engine/save/RecordFields.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "store/PlayerInputSystem.h"
#include "tests/core/GameManagerFixture.h"

namespace shopfloor::testing {
namespace {

// The start-up managers with the sound engine, the quality switch, the input system and the
// settings screen as the scene authors it: a hidden screen whose toggles and slider the player
// taps once it is shown.
class SettingsScreenTest : public GameManagerTest {
public:
    void SetUp() override {
        GameManagerTest::SetUp();
        // The level is static, so a change made by one test would still stand in the next.
        // Starting from 2 also makes the drop to 0 by the lower-resolution toggle visible.
        engine::QualitySettings::SetQualityLevel(2);
    }

    void TearDown() override {
        // The event is static while the handler captures this fixture, so a handler left behind
        // would write into a destroyed object. Tests that never subscribed pass the initial token
        // 0.
        PlayerInputSystem::e_OnControllerTypeChanged.Remove(controllerToken);
        GameManagerTest::TearDown();
        engine::QualitySettings::SetQualityLevel(2);
    }

    // A start of the game over the same data folder, up to the loaded save.
    void Start() {
        // The screen is created inside NewWorld, before consent is settled and the save is loaded,
        // so an active screen is already there when the load is reported.
        NewWorld([this](GameManager&) { BuildSettings(); });
        SettleConsent();
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(StepUntilDataReady());
        world->StepFrames(2, kStep);
    }

    void BuildSettings() {
        engine::GameObject* soundObject = world->CreateGameObject("SoundEngine");
        sound = soundObject->AddComponent<SoundEngine>();
        engine::GameObject* music = world->CreateGameObject("MUSIC", soundObject->transform());
        music->AddComponent<engine::AudioSource>();
        auto* bank = music->AddComponent<SoundBank>();
        bank->type = ClipType::MUSIC;
        bank->clips.push_back(engine::AudioClip::Create("MUSIC0", 8000, 1, 8000));
        world->CreateGameObject("QualityManager")->AddComponent<QualityManager>();
        input = world->CreateGameObject("PlayerInputSystem")->AddComponent<PlayerInputSystem>();

        engine::GameObject* screen = engine::ui::CreateCanvas("SettingsScreen");
        auto* view = screen->AddComponent<engine::ui::AnimatedView>();
        // The tests step 10 frames after showing or confirming and then check visibility, so both
        // animations have to fit into ten times kStep.
        view->showDuration = 0.1f;
        view->hideDuration = 0.1f;
        view->startHidden = true;
        // The toggles are 60 high and stand 100 apart, which leaves 40 between neighbours, so a
        // tap on one cannot land on another.
        musicToggle = MakeToggle(screen, "Music", {-300, 200});
        sfxToggle = MakeToggle(screen, "Sfx", {-300, 100});
        dualToggle = MakeToggle(screen, "DualJoystick", {-300, 0});
        lowerToggle = MakeToggle(screen, "LoweRes", {-300, -100});
        engine::GameObject* sliderObject = Widget(screen, "Sensitivity", {0, -250}, {600, 40});
        slider = sliderObject->AddComponent<engine::ui::Slider>();
        // The range starts at 0.1 although stored values under 0.3 are corrected to 1. With a
        // minimum of 0.3 here the slider itself could hide a missing correction of 0.29.
        slider->minValue = 0.1f;
        slider->maxValue = 3.0f;
        slider->value = 1.0f; // as authored: already at the corrected value
        settings = screen->AddComponent<SettingsScreen>();
        settings->MusicToggle = musicToggle;
        settings->SfxToggle = sfxToggle;
        settings->DualJoystickToggle = dualToggle;
        settings->LoweRes = lowerToggle;
        settings->SensitivitySlider = slider;
        // Comes last, once the controls are wired. A screen that starts inactive misses the loaded
        // event and has to catch up when it is first shown.
        screen->SetActive(screenStartsActive);
    }

    // Makes the part that toggles and the slider have in common, a placed rectangle with an Image;
    // the caller adds the control itself to the returned object.
    engine::GameObject* Widget(engine::GameObject* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
        engine::GameObject* go = engine::ui::CreateUIObject(name, parent->transform());
        engine::ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, position, size);
        go->AddComponent<engine::ui::Image>();
        return go;
    }

    engine::ui::Toggle* MakeToggle(engine::GameObject* parent, const std::string& name, glm::vec2 position) {
        return Widget(parent, name, position, {120, 60})->AddComponent<engine::ui::Toggle>();
    }

    // The player opens the settings and taps a control.
    void OpenSettings() {
        settings->Show();
        world->StepFrames(10, kStep);
        ASSERT_TRUE(settings->IsVisible());
    }
    // The frame stepped after the injection gives the event system its chance to deliver the tap,
    // so callers can check the effects as soon as this returns. The tests open the screen first,
    // since it starts hidden.
    void Tap(engine::Component* control) {
        engine::ui::EventSystem::For(*world).InjectTapOn(control->gameObject());
        world->Step(kStep);
    }

    // The stored settings record of the database in memory.
    SettingsDatabox Record() const {
        // The values go in by position and have to follow the field order of SettingsDatabox. The
        // first four are all flags, so swapping two of them would still compile.
        return SettingsDatabox{saver->HasMusicOff(), saver->HasSoundOff(), saver->HasDoubleJoystick(),
                               saver->HasLowerResolution(), saver->GetRotationSensitivity()};
    }

    // Call it once per test at most: a second call overwrites the token, and tear-down could then
    // remove only the later handler. The subscription carries over a restart, because the event
    // does not belong to the world.
    void CountControllerChanges() {
        controllerToken = PlayerInputSystem::e_OnControllerTypeChanged.Add([this](bool alternate) {
            ++controllerChanges;
            lastAlternate = alternate;
        });
    }

    // Read by BuildSettings while the world is built, so a test has to change it before calling
    // Start.
    bool screenStartsActive = true;
    SoundEngine* sound = nullptr;
    PlayerInputSystem* input = nullptr;
    SettingsScreen* settings = nullptr;
    engine::ui::Toggle* musicToggle = nullptr;
    engine::ui::Toggle* sfxToggle = nullptr;
    engine::ui::Toggle* dualToggle = nullptr;
    engine::ui::Toggle* lowerToggle = nullptr;
    engine::ui::Slider* slider = nullptr;
    engine::Event<bool>::Token controllerToken = 0;
    int controllerChanges = 0;
    bool lastAlternate = false;
};

// Takes the steps of Start one by one to look at the state between the built world and the loaded
// save.
TEST_F(SettingsScreenTest, AFirstStartShowsTheDefaultsAndTheScreenIsInertUntilTheSaveIsLoaded) {
    NewWorld([this](GameManager&) { BuildSettings(); });
    // Before the save: a slider change reaches the input system only; the toggles have no handlers.
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(input->innerRotationFactor, 2.5f);
    EXPECT_FALSE(settings->dataLoaded);
    // With no handler bound this changes the display alone. The toggle stays off until the load
    // sets it from the record, where it is expected to be on again.
    musicToggle->SetIsOn(false);
    EXPECT_TRUE(sound->playingMusic);

    SettleConsent();
    ASSERT_TRUE(StepUntilDataReady());
    EXPECT_TRUE(settings->dataLoaded);
    EXPECT_TRUE(musicToggle->isOn);
    EXPECT_TRUE(sfxToggle->isOn);
    EXPECT_FALSE(dualToggle->isOn);
    EXPECT_FALSE(lowerToggle->isOn);
    // The 2.5 set before the load is gone from both the slider and the input system: the record
    // wins over earlier changes.
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    EXPECT_FLOAT_EQ(input->innerRotationFactor, 1.0f);
    // No double joystick: the look is a drag.
    EXPECT_TRUE(input->IsAlternativeRotationControllerEnabled);
    EXPECT_TRUE(sound->playingMusic);
    EXPECT_TRUE(sound->HasMusicPlaying());
    EXPECT_TRUE(sound->playingSound);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2); // lower resolution off: left alone
    const SettingsDatabox record = Record();
    // The two sound flags are inverted on the way to the screen: the record stores off, the toggle
    // shows on. The joystick and resolution flags go across unchanged.
    EXPECT_FALSE(record.MusicOff);
    EXPECT_FALSE(record.SfxOff);
    EXPECT_FALSE(record.DoubleJoystick);
    EXPECT_FALSE(record.LowerResolution);
    EXPECT_FLOAT_EQ(record.RotationSensitivity, 1.0f);
}

TEST_F(SettingsScreenTest, SettingsConfirmedAreSavedAndAppliedOnTheNextStart) {
    Start();
    OpenSettings();
    // The defaults have music and sound on and the other two toggles off, so one tap on each of
    // the four moves all of them away from their defaults.
    Tap(musicToggle);
    EXPECT_FALSE(musicToggle->isOn);
    EXPECT_TRUE(saver->HasMusicOff());
    EXPECT_FALSE(sound->playingMusic);
    EXPECT_TRUE(sound->IsMusicStopped()); // at once, before confirming
    Tap(sfxToggle);
    EXPECT_FALSE(sound->playingSound);
    Tap(dualToggle);
    // The flag is the opposite of the toggle: double joystick on means the alternative controller
    // is off.
    EXPECT_FALSE(input->IsAlternativeRotationControllerEnabled);
    Tap(lowerToggle);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    slider->SetValue(2.0f);
    EXPECT_FLOAT_EQ(input->innerRotationFactor, 2.0f);

    settings->ConfirmSettigns();
    world->StepFrames(10, kStep);
    EXPECT_FALSE(settings->IsVisible());
    // The file holds them.
    const engine::SaveDatabase slot = NewestSlot();
    const engine::SaveRecord* stored = slot.Get<engine::SaveRecord>("PlayerData", "Player", "Settings");
    ASSERT_NE(stored, nullptr);
    SettingsDatabox written;
    ASSERT_TRUE(engine::FromRecord(*stored, written));
    EXPECT_TRUE(written.MusicOff);
    EXPECT_TRUE(written.SfxOff);
    EXPECT_TRUE(written.DoubleJoystick);
    EXPECT_TRUE(written.LowerResolution);
    EXPECT_FLOAT_EQ(written.RotationSensitivity, 2.0f);

    // Put back by hand so that the 0 found after the restart can only come from the loaded record
    // and not from the tap above.
    engine::QualitySettings::SetQualityLevel(2);
    Start();
    EXPECT_FALSE(musicToggle->isOn);
    EXPECT_FALSE(sound->playingMusic);
    EXPECT_TRUE(sound->IsMusicStopped());
    EXPECT_FALSE(sfxToggle->isOn);
    EXPECT_FALSE(sound->playingSound);
    EXPECT_TRUE(dualToggle->isOn);
    EXPECT_FALSE(input->IsAlternativeRotationControllerEnabled);
    EXPECT_TRUE(lowerToggle->isOn);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_FLOAT_EQ(slider->value, 2.0f);
    EXPECT_FLOAT_EQ(input->innerRotationFactor, 2.0f);
    // Showing the record wrote nothing back over it.
    EXPECT_TRUE(Record().MusicOff);

    // And back on, confirmed: the music plays again at once and on the start after.
    OpenSettings();
    Tap(musicToggle);
    EXPECT_TRUE(sound->HasMusicPlaying());
    // No frame is stepped between confirming and restarting, so the save must not depend on a
    // later frame of this world.
    settings->ConfirmSettigns();
    Start();
    EXPECT_TRUE(musicToggle->isOn);
    EXPECT_TRUE(sound->HasMusicPlaying());
}

TEST_F(SettingsScreenTest, AChangeWithoutConfirmRidesAlongWithTheNextSaveOrIsLost) {
    // No save in between: lost.
    Start();
    OpenSettings();
    Tap(musicToggle);
    EXPECT_TRUE(saver->HasMusicOff());
    // The tap had reached only the database in memory. The restart reads the files again, where
    // the music is still on.
    Start();
    EXPECT_TRUE(musicToggle->isOn);
    EXPECT_FALSE(saver->HasMusicOff());

    // A later save of any kind takes it along.
    OpenSettings();
    Tap(musicToggle);
    // Saving writes the database as it stands in memory, including the flag which was changed but
    // not confirmed.
    saver->SaveData();
    Start();
    EXPECT_FALSE(musicToggle->isOn);
    EXPECT_FALSE(sound->playingMusic);
}

TEST_F(SettingsScreenTest, ASecondLoadEventBindsTheToggleHandlersOnlyOnce) {
    // Subscribing before the world exists works because the event is static. Changes reported
    // while loading are dropped by the reset further down.
    CountControllerChanges();
    Start();
    // A first start reports the save loaded twice.
    DataSaver::OnDataLoaded.Raise();
    OpenSettings();
    controllerChanges = 0;
    Tap(dualToggle);
    // A handler bound once per load event would run more than once for this single tap and push
    // the count above 1.
    EXPECT_EQ(controllerChanges, 1);
    EXPECT_FALSE(lastAlternate); // the standard controllers
    Tap(dualToggle);
    EXPECT_EQ(controllerChanges, 2);
    EXPECT_TRUE(lastAlternate);
}

TEST_F(SettingsScreenTest, AStoredSensitivityBelowTheMinimumIsCorrectedAndWrittenBack) {
    struct Case {
        const char* name;
        float stored;
        float expected;
    };
    // The values 0.29 and 0.3 stand on either side of the limit. Not-a-number compares false with
    // everything, so a plain check for less than 0.3 would let it through to the input system.
    const Case cases[] = {
        {"never held one", 0.0f, 1.0f},
        {"just below", 0.29f, 1.0f},
        {"negative", -2.0f, 1.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {"the minimum", 0.3f, 0.3f},
        {"a chosen value", 2.5f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsDatabox record;
        record.RotationSensitivity = c.stored;
        // The save has to be written before Start, which does the loading; each round therefore
        // begins with a record and a world of its own.
        WriteSave([&](engine::SaveDatabase& db) {
            db.Add("PlayerData", "Player", "Settings", engine::ToRecord(record));
        });
        Start();
        EXPECT_FLOAT_EQ(slider->value, c.expected);
        EXPECT_FLOAT_EQ(input->innerRotationFactor, c.expected);
        // Written back even where the slider already showed the corrected value.
        EXPECT_FLOAT_EQ(saver->GetRotationSensitivity(), c.expected);
    }
}

TEST_F(SettingsScreenTest, AScreenFirstActivatedAfterTheLoadStillShowsAndAppliesTheRecord) {
    SettingsDatabox record;
    record.MusicOff = true;
    record.DoubleJoystick = true;
    WriteSave([&](engine::SaveDatabase& db) { db.Add("PlayerData", "Player", "Settings", engine::ToRecord(record)); });
    screenStartsActive = false;
    Start();
    // The load is over, but the inactive screen has not taken notice of it. Showing the screen is
    // what makes it read the record and apply it.
    EXPECT_FALSE(settings->dataLoaded);
    OpenSettings();
    EXPECT_TRUE(settings->dataLoaded);
    EXPECT_FALSE(musicToggle->isOn);
    EXPECT_TRUE(dualToggle->isOn);
    EXPECT_FALSE(sound->playingMusic);
    EXPECT_FALSE(input->IsAlternativeRotationControllerEnabled);
    // And its handlers work.
    Tap(musicToggle);
    EXPECT_FALSE(saver->HasMusicOff());
    EXPECT_TRUE(sound->HasMusicPlaying());
}

TEST_F(SettingsScreenTest, EveryFifthTapOnTheHiddenControlRaisesTheStoreLevel) {
    Start();
    int changes = 0;
    // The handler holds a reference to a local counter while the event is static, so it has to be
    // removed before the test returns.
    const auto token = GameManager::StoreLevelChanged.Add([&] { ++changes; });
    const int start = saver->GetStoreLevel();
    for (int tap = 1; tap <= 11; ++tap) {
        settings->HandleHack();
        SCOPED_TRACE(tap);
        // Integer division gives the expected steps: taps 1 to 4 add 0, taps 5 to 9 add 1, taps 10
        // and 11 add 2.
        EXPECT_EQ(saver->GetStoreLevel(), start + tap / 5);
        EXPECT_EQ(changes, tap / 5);
    }
    GameManager::StoreLevelChanged.Remove(token);
    // Saved at once; the count of taps is not.
    EXPECT_EQ(IntIn(NewestSlot(), "StoreLevel"), start + 2);
    Start();
    // The eleventh tap had already begun a new group of five. A count kept over the restart would
    // raise the level after fewer than five further taps.
    EXPECT_EQ(settings->taps, 0);
}

} // namespace
} // namespace shopfloor::testing
