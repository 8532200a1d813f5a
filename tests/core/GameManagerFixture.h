/*
 * Builds a start-scene world for the game manager tests and gives them ways to seed it, run it and
 * read back what it saved. A test usually writes a save into slot 0, calls NewWorld to create the
 * managers that load it, then steps frames until the build is done. Checks compare the live
 * managers with the slot file on disk, so a value changed in memory but not written shows up. The
 * object pointers belong to the current world and are replaced by the next NewWorld.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/save/DataSaver.h"
#include "core/GameDataSO.h"
#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/catalogue/ProductManager.h"
#include "core/ui/BaseUIScreen.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignerJobManager.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/save/SaveDatabase.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "services/AdvertisingManager.h"
#include "services/AnalyticsManager.h"
#include "services/consent/NBT_Usercentrics_Manager.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetAdsManager.h"
#include "services/outside/AnalyticsService.h"
#include "tutorial/QuestsManager.h"
#include "tutorial/TutorialManager.h"
#include "tests/support/GameFolders.h"

namespace shopfloor::testing {

namespace fs = std::filesystem;

// The start-up managers as the start scene places them (save, day clock, catalogue, services,
// tutorial, designer jobs, salon, screens, game manager) over a fresh data folder, the shipped content and a fixed wall clock.
class GameManagerTest : public ::testing::Test {
public:
    // Simulated seconds per frame; the default limit of 200 frames is therefore 4 simulated
    // seconds.
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        folders.emplace("gamemanager");
        engine::Platform::SetNetworkReachable(false);
        engine::Screen::Reset();
        // Service state is static and outlives a world, so it is cleared before as well as after a
        // test.
        ResetServices();
        gameData._dayStartTime = 28800.0f;
        gameData._dayEndTime = 79200.0f;
    }

    void TearDown() override {
        // The world goes first, while the services and the data folder its objects may use are
        // still there.
        world.reset();
        ResetServices();
        engine::Screen::Reset();
        folders.reset();
    }

    // A new start of the game over the same data folder; `before` runs on the game manager
    // before its creation hook.
    void NewWorld(const std::function<void(GameManager&)>& before = {}) {
        // Destroyed explicitly, because assigning the new world directly would construct it while
        // the old one was still alive.
        world.reset();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        engine::Clock::SetStart(engine::DateTime::FromParts(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        // Creation hooks wait until EndCreationBatch. That lets the references and settings below
        // be filled in first; a component added outside the batch would run its hook with them
        // unset.
        world->BeginCreationBatch();
        saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
        clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
        // Read here, so a test has to change timeMultiplier before it calls NewWorld.
        clock->_timeMultiplier = timeMultiplier;
        world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
        engine::GameObject* services = world->CreateGameObject("Services");
        services->AddComponent<services::AnalyticsManager>();
        services->AddComponent<services::AdvertisingManager>();
        world->CreateGameObject("TutorialManager")->AddComponent<tutorial::TutorialManager>();
        world->CreateGameObject("QuestsManager")->AddComponent<tutorial::QuestsManager>();
        world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
        world->CreateGameObject("HairdressingManager")->AddComponent<salon::HairdressingManager>();
        ui = world->CreateGameObject("MainUIManager")->AddComponent<MainUIManager>();
        welcome = MakeScreen("WelcomeScreen");
        ui->WelcomeScreen = welcome;
        engine::GameObject* cover = engine::ui::CreateCanvas("BlackFade");
        blackFade = cover->AddComponent<engine::ui::AnimatedView>();
        blackFade->hideDuration = 0.1f;
        ui->BlackFade = blackFade;
        manager = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
        manager->_gameData = &gameData;
        manager->mainUIManager = ui;
        // The last step, 45 - 25 = 20, carries on past the list: the next thresholds are 65 and
        // 85.
        manager->checkoutsForLevel = {10, 25, 45};
        // Runs after the defaults are assigned, so a test can override any of them, such as the
        // thresholds.
        if (before) {
            before(*manager);
        }
        world->EndCreationBatch();
    }

    static void ResetServices() {
        services::AnalyticsService::Reset();
        nimbet::Nimbet::Reset();
        nimbet::NimbetAdsManager::Reset();
    }

    // The consent flow settles: its choices were applied, or its platform failed.
    static void SettleConsent(bool withError = false) {
        // Raises the static event directly, so call it once the world that should hear it exists.
        if (withError) {
            services::NBT_Usercentrics_Manager::InitializedWithError.Raise();
        } else {
            services::NBT_Usercentrics_Manager::ConsentsChanged.Raise();
        }
    }

    static bool DesignEventSent(const std::string& name) {
        // Kept in a local so that begin and end belong to the same list. The match is on the whole
        // name.
        const auto names = services::AnalyticsService::DesignEventNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    BaseUIScreen* MakeScreen(const std::string& name) {
        engine::GameObject* go = engine::ui::CreateCanvas(name);
        auto* view = go->AddComponent<engine::ui::AnimatedView>();
        // 0.1 s is five frames at kStep, which keeps the waits for fades short.
        view->showDuration = 0.1f;
        view->hideDuration = 0.1f;
        view->startHidden = true;
        return go->AddComponent<BaseUIScreen>();
    }

    // The shipped initial save with some values changed, as the newest slot.
    void WriteSave(const std::function<void(engine::SaveDatabase&)>& change) {
        engine::SaveDatabase db;
        // A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(db.LoadFromText(*engine::Files::ReadAllText(fs::path(SHOPFLOOR_CONTENT_DIR) / "save.json")));
        change(db);
        fs::create_directories(engine::Platform::DataDir());
        // The load takes the newest valid slot: what an earlier case saved would win over this one.
        for (int i = 1; i < 4; ++i) {
            // Removing a slot that does not exist is not an error, so this also works on a fresh
            // folder.
            fs::remove(DataSaver::GetPath(i));
        }
        ASSERT_TRUE(db.SaveToFile(DataSaver::GetPath(0)));
        DataSaver::SetLastSaveIndex(0);
    }
    // Changes three values and leaves the rest as shipped. The default dayTime equals the day
    // start set in SetUp.
    void WriteSave(int gameRuns, float dayTime = 28800.0f, int dayNumber = 1) {
        WriteSave([&](engine::SaveDatabase& db) {
            db.Set("PlayerData", "Player", "GameRuns", gameRuns);
            db.Set("PlayerData", "Player", "DayTime", dayTime);
            db.Set("PlayerData", "Player", "DayNumber", dayNumber);
        });
    }

    // Frames until the world build has finished and the cover is hidden.
    bool StepUntilBuilt(int maxFrames = 200) {
        // Both conditions are needed: loaded data alone would let a test run while the cover is
        // still up. Returns false when maxFrames pass first.
        return world->StepUntil([&] { return manager->DataLoaded && blackFade->IsHidden(); }, maxFrames, kStep);
    }
    // Waits for the saver alone, so the game manager may still be building when this returns true.
    bool StepUntilDataReady(int maxFrames = 200) {
        return world->StepUntil([&] { return saver->dataLoaded; }, maxFrames, kStep);
    }

    // What the newest slot file holds now.
    engine::SaveDatabase NewestSlot() const {
        engine::SaveDatabase db;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(db.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex())));
        return db;
    }
    static int IntIn(const engine::SaveDatabase& db, const char* key) {
        const int* value = db.Get<int>("PlayerData", "Player", key);
        // -1 marks a missing value, so a stored -1 cannot be told apart from it.
        return value ? *value : -1;
    }

    bool WelcomeShown() const { return welcome->IsVisible(); }

    // Declared before world, as is gameData: members are destroyed in reverse order, so the world
    // still goes first if TearDown did not run.
    std::optional<GameFolders> folders;
    float timeMultiplier = 1.0f;
    GameDataSO gameData;
    std::unique_ptr<engine::World> world;
    // Non-owning pointers into world; they dangle once it is reset, so read them again after each
    // NewWorld.
    DataSaver* saver = nullptr;
    GameTimeManager* clock = nullptr;
    MainUIManager* ui = nullptr;
    BaseUIScreen* welcome = nullptr;
    engine::ui::AnimatedView* blackFade = nullptr;
    GameManager* manager = nullptr;
};

} // namespace shopfloor::testing
