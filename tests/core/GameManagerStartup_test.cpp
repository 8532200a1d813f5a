#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameManagerFixture.h"
#include "core/save/SaveRecords.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/save/RecordFields.h"

namespace shopfloor::testing {
namespace {

// A UTC date as the save keeps it: the kind in the top two bits, the ticks below.
std::string PackedUtc(engine::DateTime t) { return std::to_string((int64_t{1} << 62) | t.ticks); }

enum class Consent { AtCreation, WhileBuilding, AfterBuild, Never };

struct StartupCase {
    const char* name;
    int savedRuns; // -1: a fresh data folder
    Consent consent;
    // Settled by the consent platform's failure rather than by applied choices.
    bool error;
    bool welcome;
    int runsAfter;
    bool started;
};

class StartupOrderTest : public GameManagerTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupOrderTest, FlagsScreensAndRunCounterFollowTheOrderOfEvents) {
    const StartupCase& c = GetParam();
    if (c.savedRuns >= 0) {
        WriteSave(c.savedRuns);
    }
    engine::LogCapture log;
    NewWorld();
    std::vector<std::string> order;
    const auto initToken = GameManager::Initialized.Add([&] { order.push_back(manager->DataLoaded ? "late" : "Initialized"); });
    const auto postToken = GameManager::PostInitialized.Add([&] { order.push_back("PostInitialized"); });

    if (c.consent == Consent::AtCreation) {
        SettleConsent(c.error);
        // The other event later changes nothing: the handler runs once.
        SettleConsent(!c.error);
    }
    if (c.consent == Consent::WhileBuilding) {
        ASSERT_TRUE(StepUntilDataReady());
        world->StepFrames(3, kStep);
        ASSERT_FALSE(manager->DataLoaded);
        SettleConsent(c.error);
        // The check tests the save system's flag, so the run starts in the middle of the build.
        EXPECT_EQ(manager->ShouldStart, !c.started);
        EXPECT_FALSE(manager->DataLoaded);
    }
    ASSERT_TRUE(StepUntilBuilt());
    EXPECT_TRUE(saver->IsWorldBuilt());
    if (c.consent == Consent::AfterBuild) {
        EXPECT_TRUE(manager->ShouldStart);
        EXPECT_FALSE(WelcomeShown());
        SettleConsent(c.error);
    }
    world->StepSeconds(1.0, kStep);

    EXPECT_EQ(manager->GDPRCompleted, c.consent != Consent::Never);
    EXPECT_EQ(manager->ShouldStart, !c.started);
    EXPECT_TRUE(manager->DataLoaded);
    EXPECT_TRUE(blackFade->IsHidden());
    EXPECT_EQ(WelcomeShown(), c.welcome);
    EXPECT_EQ(saver->GetGameRuns(), c.runsAfter);
    EXPECT_EQ(order, (std::vector<std::string>{"Initialized", "PostInitialized"}));
    EXPECT_EQ(log.Count("GDPR DONE!"), c.consent == Consent::Never ? 0 : 1);
    // The services start with the consent, whichever way it settled.
    EXPECT_EQ(services::AnalyticsService::IsInitialized(), c.consent != Consent::Never);
    EXPECT_EQ(log.Count("Initiating Nimbet"), c.consent == Consent::Never ? 0 : 1);
    EXPECT_EQ(log.Count("Before localization laod "), 1);
    EXPECT_EQ(log.Count("After localization laod "), 1);
    GameManager::Initialized.Remove(initToken);
    GameManager::PostInitialized.Remove(postToken);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, StartupOrderTest,
    ::testing::Values(StartupCase{"FirstRunConsentFirst", -1, Consent::AtCreation, false, true, 0, true},
                      StartupCase{"FirstRunConsentErrorFirst", -1, Consent::AtCreation, true, true, 0, true},
                      StartupCase{"FirstRunConsentWhileBuilding", -1, Consent::WhileBuilding, false, true, 0, true},
                      StartupCase{"FirstRunConsentAfterBuild", -1, Consent::AfterBuild, true, true, 0, true},
                      StartupCase{"FirstRunConsentNever", -1, Consent::Never, false, false, 0, false},
                      StartupCase{"LaterRunConsentFirst", 3, Consent::AtCreation, false, false, 4, true},
                      StartupCase{"LaterRunConsentWhileBuilding", 3, Consent::WhileBuilding, true, false, 4, true},
                      StartupCase{"LaterRunConsentAfterBuild", 3, Consent::AfterBuild, false, false, 4, true},
                      StartupCase{"LaterRunConsentNever", 3, Consent::Never, false, false, 3, false}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, TheRunCountsOnlyOnceTheWelcomeIsConfirmed) {
    // Quitting on the welcome screen leaves the counter at 0: the next start welcomes again.
    NewWorld();
    SettleConsent();
    ASSERT_TRUE(StepUntilBuilt());
    world->StepSeconds(0.5, kStep);
    EXPECT_TRUE(WelcomeShown());
    EXPECT_EQ(IntIn(NewestSlot(), "GameRuns"), 0);

    NewWorld();
    SettleConsent();
    ASSERT_TRUE(StepUntilBuilt());
    world->StepSeconds(0.5, kStep);
    EXPECT_TRUE(WelcomeShown());
    manager->CofirmWelcomeMessage();
    EXPECT_EQ(IntIn(NewestSlot(), "GameRuns"), 1);
    EXPECT_TRUE(DesignEventSent("DAY_1"));

    // The next start goes straight to the game and counts again.
    NewWorld();
    SettleConsent();
    ASSERT_TRUE(StepUntilBuilt());
    world->StepSeconds(0.5, kStep);
    EXPECT_FALSE(WelcomeShown());
    EXPECT_FALSE(manager->ShouldStart);
    EXPECT_EQ(IntIn(NewestSlot(), "GameRuns"), 2);
}

TEST_F(GameManagerTest, ALaterRunResumesTheTutorialHalfASecondAfterTheStart) {
    WriteSave(2);
    int shown = 0;
    const auto token = tutorial::TutorialManager::OnShowedInitialized.Add([&] { ++shown; });
    NewWorld();
    SettleConsent();
    ASSERT_TRUE(world->StepUntil([&] { return !manager->ShouldStart; }, 200, kStep));
    world->StepSeconds(0.45, kStep);
    EXPECT_EQ(shown, 0);
    world->StepSeconds(0.1, kStep);
    EXPECT_EQ(shown, 1);
    tutorial::TutorialManager::OnShowedInitialized.Remove(token);
}

TEST_F(GameManagerTest, ASecondLoadEventDoesNotBuildTheWorldTwice) {
    // A first start loads the shipped save, which raises the load event twice.
    int built = 0;
    NewWorld();
    const auto token = GameManager::Initialized.Add([&] { ++built; });
    ASSERT_TRUE(StepUntilBuilt());
    DataSaver::OnDataLoaded.Raise();
    world->StepSeconds(1.0, kStep);
    EXPECT_EQ(built, 1);
    GameManager::Initialized.Remove(token);
}

struct ScreenCase {
    int width;
    int height;
    const char* ratioLine;
    float fieldOfView;
};

class FieldOfViewTest : public GameManagerTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(FieldOfViewTest, NarrowScreensGetTheWiderFieldOfView) {
    const ScreenCase& c = GetParam();
    engine::Screen::width = c.width;
    engine::Screen::height = c.height;
    engine::LogCapture log;
    engine::VirtualCamera* follow = nullptr;
    engine::Camera* tool = nullptr;
    NewWorld([&](GameManager& gm) {
        follow = world->CreateGameObject("Follow")->AddComponent<engine::VirtualCamera>();
        follow->lens.fieldOfView = 55.0f;
        tool = world->CreateGameObject("ToolCam")->AddComponent<engine::Camera>();
        tool->fieldOfView = 40.0f;
        gm.VirtualCams = {follow};
        gm.toolCam = tool;
    });
    world->Step(kStep);
    EXPECT_TRUE(log.Contains(c.ratioLine)) << c.ratioLine;
    EXPECT_EQ(log.Count("Settgin new FOV"), c.fieldOfView == 70.0f ? 1 : 0);
    EXPECT_EQ(follow->lens.fieldOfView, c.fieldOfView);
    EXPECT_EQ(tool->fieldOfView, c.fieldOfView == 70.0f ? 70.0f : 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, FieldOfViewTest,
                         ::testing::Values(ScreenCase{1920, 1080, "HAs ratio: 1.7777778 1.8888888", 70.0f},
                                           ScreenCase{1700, 900, "HAs ratio: 1.8888888 1.8888888", 70.0f},
                                           ScreenCase{2160, 1080, "HAs ratio: 2 1.8888888", 55.0f}));

TEST_F(GameManagerTest, FocusLossSavesOnlyAfterTheFirstFiveSeconds) {
    NewWorld();
    SettleConsent();
    ASSERT_TRUE(StepUntilBuilt());
    engine::LogCapture log;
    const int slot = DataSaver::GetLastSaveIndex();
    world->SetApplicationFocus(false);
    world->SetApplicationFocus(true);
    EXPECT_FALSE(log.Contains("Saving state on exit "));
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), slot);

    world->StepSeconds(5.0, kStep);
    world->SetApplicationFocus(false);
    EXPECT_EQ(log.Count("Saving state on exit "), 1);
    EXPECT_NE(DataSaver::GetLastSaveIndex(), slot);
    const engine::SaveDatabase saved = NewestSlot();
    const std::string* closeTime = saved.Get<std::string>("PlayerData", "Player", "LastCloseTime");
    ASSERT_TRUE(closeTime);
    EXPECT_EQ(*closeTime, PackedUtc(engine::Clock::UtcNow()));
    const float* dayTime = saved.Get<float>("PlayerData", "Player", "DayTime");
    ASSERT_TRUE(dayTime);
    EXPECT_EQ(*dayTime, clock->CurrentTime());

    // Saving can be switched off.
    manager->BlockSavingOnLostFocus = true;
    world->SetApplicationFocus(true);
    world->SetApplicationFocus(false);
    EXPECT_EQ(log.Count("Saving state on exit "), 1);
}

TEST_F(GameManagerTest, TimeAwayIsAppliedOnceAndOnlyFromTwoSeconds) {
    NewWorld();
    // The engine reports focus at app start, before the save is ready: nothing happens.
    engine::LogCapture early;
    world->SetApplicationFocus(true);
    EXPECT_FALSE(early.Contains("Focusing laod close time"));
    SettleConsent();
    ASSERT_TRUE(StepUntilBuilt());
    world->StepSeconds(6.0, kStep);

    struct Away {
        double seconds;
        const char* line;
    };
    // The clock moves in 100 ns ticks: 1.9999999 is the last stretch below two seconds.
    for (const Away& away : {Away{61.0, "Time lasted in seconds: 61"}, Away{1.5, nullptr},
                             Away{2.0, "Time lasted in seconds: 2"}, Away{1.9999999, nullptr}}) {
        engine::LogCapture log;
        world->SetApplicationFocus(false);
        engine::Clock::Advance(away.seconds);
        world->SetApplicationFocus(true);
        EXPECT_EQ(log.Count("Focusing laod close time"), 1);
        if (away.line) {
            const auto lines = log.Texts();
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(away.line)), lines.end())
                << away.seconds << ": " << ::testing::PrintToString(lines);
            // The close time moved to now: the same stretch is not applied again.
            world->SetApplicationFocus(true);
            EXPECT_EQ(log.Count("Time lasted in seconds: "), 1);
        } else {
            EXPECT_FALSE(log.Contains("Time lasted in seconds: ")) << away.seconds;
        }
    }
}

TEST_F(GameManagerTest, TheBuildAppliesTheTimeSinceThePreviousRunClosed) {
    const engine::DateTime start = engine::DateTime::FromParts(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc);
    WriteSave([&](engine::SaveDatabase& db) {
        db.Set("PlayerData", "Player", "LastCloseTime", PackedUtc(start.AddSeconds(-120.0)));
    });
    engine::LogCapture log;
    NewWorld();
    ASSERT_TRUE(StepUntilBuilt());
    // Applying the time away moves the close time to that moment: the stretch logged runs from
    // the saved close time to it, the 120 s away plus the frames of the build before it.
    const double away = saver->GetLastCloseTime().SecondsSince(start.AddSeconds(-120.0));
    ASSERT_GE(away, 120.0);
    ASSERT_LT(away, 125.0);
    std::vector<double> logged;
    for (const std::string& l : log.Texts()) {
        if (l.rfind("Time lasted in seconds: ", 0) == 0) {
            logged.push_back(std::stod(l.substr(24)));
        }
    }
    EXPECT_EQ(logged, std::vector<double>{away});
}

TEST_F(GameManagerTest, FocusLossWhileBuildingKeepsTheLoadedLists) {
    auto SlotCardboxes = [this] {
        const engine::SaveDatabase slot = NewestSlot();
        const int* boxes = slot.Get<int>("Cardboxes", "Cardboxes", "CardboxNumber");
        return boxes ? *boxes : -1;
    };
    // A slow cloud synchronisation puts the build past the first five seconds.
    engine::Platform::SetNetworkReachable(true);
    engine::Platform::SetCloudSyncOutcome(engine::CloudSyncOutcome::Success, 300);
    WriteSave([](engine::SaveDatabase& db) {
        db.Set("Cardboxes", "Cardboxes", "CardboxNumber", 2);
        db.Add("Cardboxes", "Cardboxes", "Cardbox_0", engine::ToRecord(CardboxDatabox()));
        db.Add("Cardboxes", "Cardboxes", "Cardbox_1", engine::ToRecord(CardboxDatabox()));
    });
    NewWorld();
    // The environment puts its live boxes into the save whenever the timed save runs; before its
    // boxes are spawned that list is empty.
    saver->e_OnTimedSave.Add([&] { saver->SaveCardboxes({}, false); });
    ASSERT_TRUE(StepUntilDataReady(400));
    ASSERT_GT(engine::Time::time, 5.0);
    world->StepFrames(5, kStep);
    ASSERT_FALSE(manager->DataLoaded);

    engine::LogCapture log;
    world->SetApplicationFocus(false);
    ASSERT_TRUE(log.Contains("Saving state on exit "));
    EXPECT_EQ(IntIn(NewestSlot(), "GameRuns"), 0);
    saver->PerformTimedSave();
    EXPECT_EQ(SlotCardboxes(), 2);

    // Once the world is built its lists are the truth and are saved.
    world->SetApplicationFocus(true);
    ASSERT_TRUE(StepUntilBuilt());
    saver->PerformTimedSave();
    EXPECT_EQ(SlotCardboxes(), 0);
}

} // namespace
} // namespace shopfloor::testing
