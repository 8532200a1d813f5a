/*
 * Loads the start scene into an engine world, steps it by hand at 60 frames a second and checks
 * what a player's first and second launch lead to. Launch replaces the world but leaves the data
 * folder in place, so the second launch finds the save of the first. The test follows the saved
 * run count from 0, through 1 once the welcome is confirmed, to 2, together with the log lines and
 * the welcome screen's visibility.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/save/DataSaver.h"
#include "core/GameManager.h"
#include "core/ui/BaseUIScreen.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "store/layout/Environment.h"
#include "store/layout/OpenShop.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"
#include "tests/support/GameFolders.h"
#include "tests/support/OutsideServices.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::BaseUIScreen;
using shopfloor::DataSaver;
using shopfloor::GameManager;

// The shipped start scene over a fresh data folder, started as the executable starts it.
class StartSceneTest : public ::testing::Test {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        folders.emplace("startscene");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR); // the one content setting
    }

    void TearDown() override {
        // The world goes before the folder, so that nothing living in it outlasts the files it
        // works on.
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        folders.reset();
    }


    // A start of the executable: a new world over the same data folder, the start scene loaded.
    void Launch() {
        // Emptied first because the assignment below would otherwise build the new world while the
        // old one still stood.
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        // Both pointers belong to the world just made and dangle once it is replaced, so each
        // launch looks them up again.
        manager = GameManager::Instance();
        ASSERT_TRUE(manager);
        engine::GameObject* welcomeObject = engine::GameObject::Find("WelcomeScreen");
        ASSERT_TRUE(welcomeObject);
        welcome = welcomeObject->GetComponent<BaseUIScreen>();
        ASSERT_TRUE(welcome);
    }

    bool StepUntilStarted() {
        // The limit of 600 makes a start that never settles return false, which the callers assert
        // on, instead of looping for ever.
        return world->StepUntil([&] { return manager->DataLoaded && !manager->ShouldStart; }, 600, kStep);
    }

    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
    GameManager* manager = nullptr;
    BaseUIScreen* welcome = nullptr;
};

TEST_F(StartSceneTest, AFirstRunWelcomesThePlayerAndTheNextGoesStraightIntoTheGame) {
    // Capturing begins before the launch so that lines logged while the scene loads are caught
    // too.
    engine::LogCapture log;
    Launch();
    ASSERT_TRUE(StepUntilStarted());
    ASSERT_TRUE(world->StepUntil([&] { return welcome->IsVisible(); }, 120, kStep));
    EXPECT_TRUE(manager->GDPRCompleted);
    EXPECT_TRUE(log.Contains("DATA SAVER CreateInitialSave"));
    EXPECT_TRUE(log.Contains("GameManager: world built from the save"));
    EXPECT_TRUE(log.Contains("GameManager: first run, showing the welcome screen"));
    // Showing the welcome does not count as a run; the count rises when the button is tapped.
    EXPECT_EQ(DataSaver::Instance()->GetGameRuns(), 0);
    // What a new player needs stands in the store: a counter, the computer, one empty shelving
    // unit, the trash bin and the open sign.
    shopfloor::Environment* environment = shopfloor::Environment::Instance();
    ASSERT_TRUE(environment && environment->Store);
    shopfloor::Store& store = *environment->Store;
    EXPECT_EQ(store.GetCheckouts().size(), 1u);
    ASSERT_EQ(store.Cupboards().size(), 1u);
    ASSERT_TRUE(store.Cupboards()[0]);
    EXPECT_FALSE(store.Cupboards()[0]->HasProducts());
    EXPECT_TRUE(engine::GameObject::Find("Computer"));
    EXPECT_TRUE(engine::GameObject::Find("TrashBin"));
    EXPECT_TRUE(store.OpenBadge);
    EXPECT_FALSE(store.IsOpen());

    // The settle of the view: the button takes taps once it is fully shown.
    world->StepSeconds(0.5, kStep);
    engine::GameObject* confirm = engine::GameObject::Find("ConfirmButton");
    ASSERT_TRUE(confirm);
    engine::ui::EventSystem::For(*world).InjectTapOn(confirm);
    // The tap is only injected above; frames have to pass before its effect can be checked.
    world->StepFrames(2, kStep);
    EXPECT_EQ(DataSaver::Instance()->GetGameRuns(), 1);
    EXPECT_TRUE(log.Contains("GameManager: run 1 started"));
    world->StepSeconds(1.0, kStep);
    EXPECT_FALSE(welcome->IsVisible());

    // Without this the first launch's lines would still be there and the two checks for absent
    // text would fail.
    log.Clear();
    Launch();
    ASSERT_TRUE(StepUntilStarted());
    // Gives a welcome screen time to appear, so that finding it hidden below means something.
    world->StepSeconds(1.0, kStep);
    EXPECT_FALSE(log.Contains("DATA SAVER CreateInitialSave"));
    EXPECT_FALSE(log.Contains("first run"));
    EXPECT_TRUE(log.Contains("GameManager: run 2 started"));
    EXPECT_FALSE(welcome->IsVisible());
    // The second launch is counted without any tap.
    EXPECT_EQ(DataSaver::Instance()->GetGameRuns(), 2);
}

} // namespace
