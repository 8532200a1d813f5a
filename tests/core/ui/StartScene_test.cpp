/*
 * Loads the shipped start scene and checks what its authors wired up: the sound banks, the
 * managers, and the way from the cover over the welcome screen and the in-game HUD to the day-end
 * screen. The fixture points the engine at the content folder, loads the scene and looks up the UI
 * manager, through which the tests reach the screens. Tear-down unloads the resources and clears
 * the content root, which are static and would otherwise stay set for later tests.
 */
#include <gtest/gtest.h>

#include "core/LocalizationManager.h"
#include "core/QualityManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/hud/ActionsScreen.h"
#include "core/ui/dialogs/DayEndScreen.h"
#include "core/ui/MainUIManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "tests/support/GameFolders.h"

namespace shopfloor::testing {
namespace {

// The shipped start scene as the executable loads it.
class StartSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::Reset();
        // Has to come before LoadScene, which is given only a scene name and needs the root to
        // find its content.
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        manager = engine::FindObjectOfType<MainUIManager>();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::ContentRoot::Set("");
    }

    // The scene carries the save system: it writes into folders of this test's own.
    GameFolders folders{"start-scene-ui"};
    // Declared after the folders and so destroyed before them: as long as the world lives, its
    // save system has a place to write to.
    engine::World world;
    MainUIManager* manager = nullptr;
};

TEST_F(StartSceneTest, TheSoundEngineFindsABankWithAClipForEveryIndexOfItsKind) {
    SoundEngine* sound = SoundEngine::Instance();
    ASSERT_NE(sound, nullptr);
    const struct {
        ClipType type;
        size_t indices;
    } kinds[] = {{ClipType::MUSIC, 2},    {ClipType::WALK, 2},         {ClipType::PLAYER, 12},   {ClipType::GAMEPLAY, 3},
                 {ClipType::UI_EFFECT, 6}, {ClipType::WEAPON_SHOOT, 1}, {ClipType::DESIGNING, 5}};
    // Together with the lookup per kind below, the equal count rules out both a missing bank and a
    // second bank of the same kind.
    EXPECT_EQ(sound->soundBanks.size(), std::size(kinds));
    for (const auto& k : kinds) {
        SCOPED_TRACE(ClipTypeName(k.type));
        SoundBank* bank = sound->GetBank(k.type);
        ASSERT_NE(bank, nullptr);
        // The count must match exactly, and stops the test before the loop: too few clips would
        // leave an index without a sound, too many would be out of reach.
        ASSERT_EQ(bank->clips.size(), k.indices);
        for (const auto& clip : bank->clips) {
            ASSERT_NE(clip, nullptr);
            EXPECT_GT(clip->length, 0.0);
        }
        EXPECT_NE(bank->audSource.Get(), nullptr);
    }
    sound->PlayGameEffect(GameplayEffect::DOOR);
    // The last entry of the history is the latest clip played, so this ties the effect's index to
    // the file authored at that place.
    EXPECT_EQ(engine::AudioDevice::Current().History().back().clip, "audio/gameplay/gameplay_door.wav");

    ASSERT_NE(QualityManager::Instance(), nullptr);
    EXPECT_EQ(QualityManager::Instance()->DefaultQualityIndex, 1);
    EXPECT_NE(LocalizationManager::Instance(), nullptr);
}

TEST_F(StartSceneTest, TheWelcomeScreenShowsOverTheCoverAndItsButtonClosesIt) {
    ASSERT_NE(manager->MainCanvas.Get(), nullptr);
    ASSERT_NE(manager->MainCanvasRaycaster.Get(), nullptr);
    ASSERT_NE(manager->BlackFade.Get(), nullptr);
    ASSERT_NE(manager->WelcomeScreen.Get(), nullptr);
    ASSERT_NE(manager->DayEndScreen.Get(), nullptr);
    world.Step(0.02f);
    EXPECT_TRUE(manager->BlackFade->IsVisible()) << "the cover stands until the world is built";
    EXPECT_FALSE(manager->WelcomeScreen->IsVisible());
    EXPECT_FALSE(manager->DayEndScreen->IsVisible());

    // A first run: once the world is built the cover goes and the game shows the welcome screen.
    ASSERT_TRUE(world.StepUntil([&] { return manager->WelcomeScreen->view->IsVisible(); }, 600, 0.02f));
    // The cover may still be fading at this moment, so either state is accepted.
    EXPECT_TRUE(manager->BlackFade->IsHidden() || manager->BlackFade->IsHiding());
    EXPECT_EQ(engine::AudioDevice::Current().History().back().clip, "audio/ui/ui_notification.wav");
    EXPECT_EQ(manager->CurrentScreen.Get(), manager->WelcomeScreen.Get());
    world.StepSeconds(0.5, 0.02f); // the button takes taps once the view and the cover have settled

    int hides = 0;
    manager->WelcomeScreen->OnHide.Add([&] { ++hides; });
    engine::ui::EventSystem::For(world).InjectTapOn(engine::GameObject::Find("MainCanvas/WelcomeScreen/ConfirmButton"));
    world.Step(0.02f);
    EXPECT_EQ(hides, 1) << "the in-game HUD takes the welcome screen's place";
    EXPECT_EQ(manager->CurrentScreen.Get(), manager->ActionsScreen.Get());
    // OnHide and the current screen change within one frame of the tap, while the view takes time
    // to disappear; 30 frames give it 0.6 s.
    world.StepFrames(30, 0.02f);
    EXPECT_FALSE(manager->WelcomeScreen->IsVisible());

    manager->ShowDayEnd();
    world.StepFrames(30, 0.02f);
    EXPECT_TRUE(manager->DayEndScreen->IsVisible());
    EXPECT_FALSE(manager->ActionsScreen->IsVisible()) << "the day-end screen takes the HUD's place";
    // This time the HUD was replaced, so the welcome screen must not report a second hide.
    EXPECT_EQ(hides, 1);
}

} // namespace
} // namespace shopfloor::testing
