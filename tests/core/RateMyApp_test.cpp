#include <gtest/gtest.h>

#include <string>

#include "core/RateMyApp.h"
#include "engine/platform/ReviewFlow.h"
#include "tests/core/DataSaverFixture.h"
#include "tests/core/GameManagerFixture.h"

namespace shopfloor::testing {
namespace {

// The review prompt beside a loaded save, on a clock that starts with the run.
class RateMyAppTest : public DataSaverTest {
public:
    void SetUp() override {
        engine::ReviewFlow::ResetHost();
        DataSaverTest::SetUp();
        Run();
    }
    void TearDown() override {
        DataSaverTest::TearDown();
        engine::ReviewFlow::ResetHost();
    }

    // A start of the game: the clock from zero, the save loaded, the prompt in the scene.
    void Run() {
        NewWorld();
        engine::Time::Reset();
        Load();
        rate = world->CreateGameObject("RateMyApp")->AddComponent<RateMyApp>();
    }

    // Real seconds since the start, in frames.
    void RunFor(double seconds) { world->StepSeconds(seconds - engine::Time::realtimeSinceStartup, 0.1f); }

    engine::ReviewFlow& Flow() { return engine::ReviewFlow::Get(); }

    int SavedAsks() {
        const auto slot = ReadSlot(DataSaver::GetLastSaveIndex());
        const int* asks = slot ? slot->Get<int>("PlayerData", "Player", "ReviewAsks") : nullptr;
        return asks ? *asks : -1;
    }

    RateMyApp* rate = nullptr;
};

TEST_F(RateMyAppTest, PromptsOnlyAfterTenSecondsAndAtMostThreeTimesOverTheSave) {
    saver->IncreaseReviewAsks();
    saver->IncreaseReviewAsks();
    engine::LogCapture log;
    RunFor(9.0);
    rate->ShowRateApp();
    EXPECT_EQ(log.Count("Check Showing review request"), 1);
    EXPECT_EQ(Flow().Requests(), 0);
    EXPECT_EQ(saver->GetReviewAsks(), 2);

    RunFor(11.0);
    log.Clear();
    rate->ShowRateApp();
    EXPECT_EQ(log.Count("Check Showing review request"), 2);
    EXPECT_EQ(saver->GetReviewAsks(), 3);
    // Counted in the file at once, not only riding along.
    EXPECT_EQ(SavedAsks(), 3);
    world->StepFrames(5, 0.02f);
    EXPECT_EQ(Flow().Requests(), 1);
    EXPECT_EQ(Flow().CompletedLaunches(), 1);

    rate->ShowRateApp();
    world->StepFrames(5, 0.02f);
    EXPECT_EQ(Flow().Requests(), 1);
    EXPECT_EQ(saver->GetReviewAsks(), 3);

    // A later run, after a crash without any other save, still knows the three asks.
    Run();
    RunFor(20.0);
    rate->ShowRateApp();
    world->StepFrames(5, 0.02f);
    EXPECT_EQ(Flow().Requests(), 0);
    EXPECT_EQ(saver->GetReviewAsks(), 3);
}

TEST_F(RateMyAppTest, TheReviewFlowRequestsThenLaunchesAndLogsEachStepsError) {
    struct Case {
        const char* name;
        engine::ReviewErrorCode request;
        engine::ReviewErrorCode launch;
        int launches;
        int completed;
        std::string errorLine;
    };
    const Case cases[] = {
        {"both steps succeed", engine::ReviewErrorCode::NoError, engine::ReviewErrorCode::NoError, 1, 1, ""},
        {"the request fails", engine::ReviewErrorCode::NetworkError, engine::ReviewErrorCode::NoError, 0, 0,
         "Rate APP error: NetworkError"},
        {"the launch fails", engine::ReviewErrorCode::NoError, engine::ReviewErrorCode::InternalError, 1, 0,
         "Rate APP error 2: InternalError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run();
        engine::ReviewFlow::SetRequestOutcome(c.request, 3);
        engine::ReviewFlow::SetLaunchOutcome(c.launch, 2);
        engine::LogCapture log;
        rate->ShowRating();
        world->StepFrames(2, 0.02f);
        // The request has not completed yet: nothing launched.
        EXPECT_EQ(Flow().Requests(), 1);
        EXPECT_EQ(Flow().Launches(), 0);
        world->StepFrames(6, 0.02f);
        EXPECT_EQ(Flow().Launches(), c.launches);
        EXPECT_EQ(Flow().CompletedLaunches(), c.completed);
        EXPECT_EQ(Flow().Pending(), 0);
        EXPECT_EQ(log.Count("Rate APP error"), c.errorLine.empty() ? 0 : 1);
        if (!c.errorLine.empty()) {
            EXPECT_TRUE(log.Contains(c.errorLine));
        }
        // Asking directly neither checks nor counts.
        EXPECT_EQ(saver->GetReviewAsks(), 0);
    }
}

// The game manager offers the prompt when a new day begins, not while the game is still starting.
TEST_F(GameManagerTest, ANewDayOffersTheReviewPrompt) {
    engine::ReviewFlow::ResetHost();
    WriteSave(3);
    NewWorld([this](GameManager&) { world->CreateGameObject("RateMyApp")->AddComponent<RateMyApp>(); });
    engine::LogCapture log;
    manager->OnDayStateChanged(DayStateType::Day); // still starting
    EXPECT_EQ(log.Count("Check Showing review request"), 0);
    SettleConsent();
    ASSERT_TRUE(world->StepUntil([&] { return !manager->ShouldStart; }, 200, kStep));
    world->StepSeconds(11.0, 0.1f);
    manager->OnDayStateChanged(DayStateType::Day);
    EXPECT_EQ(log.Count("Check Showing review request"), 2);
    EXPECT_EQ(saver->GetReviewAsks(), 1);
    world->StepFrames(5, kStep);
    EXPECT_EQ(engine::ReviewFlow::Get().CompletedLaunches(), 1);
}

} // namespace
} // namespace shopfloor::testing
