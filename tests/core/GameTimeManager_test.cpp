/*
 * Checks the day clock from morning to night, across the change of day, and when a save is loaded
 * at different hours. The fixture records the static day events as text stamped with day and time,
 * so the tests can compare both their order and the moment they were raised. Start writes the
 * save, builds the world and settles consent; after that the tests step frames and read the clock,
 * the events and the newest save slot. Time multipliers shorten the days and must be set before
 * Start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameManagerFixture.h"

namespace shopfloor::testing {
namespace {

// The day clock over a working day of 28800 to 79200 game seconds.
class DayClockTest : public GameManagerTest {
public:
    // The handlers are added before any world exists, so events raised during the build are
    // recorded too.
    void SetUp() override {
        GameManagerTest::SetUp();
        tokens.push_back(GameTimeManager::DayInHalf.Add([this] { events.push_back("half " + Now()); }));
        tokens.push_back(GameTimeManager::DayEnd.Add([this] { events.push_back("end " + Now()); }));
        tokens.push_back(GameTimeManager::DayBegin.Add([this] { events.push_back("begin " + Now()); }));
        stateToken = GameTimeManager::e_OnDayStateChanged.Add(
            [this](DayStateType s) { events.push_back(std::string(DayStateName(s)) + " " + Now()); });
    }
    void TearDown() override {
        // The indexes follow the order of the additions in SetUp. The handlers capture the fixture
        // and the events are static, so they must be removed before the fixture goes away.
        GameTimeManager::DayInHalf.Remove(tokens[0]);
        GameTimeManager::DayEnd.Remove(tokens[1]);
        GameTimeManager::DayBegin.Remove(tokens[2]);
        GameTimeManager::e_OnDayStateChanged.Remove(stateToken);
        GameManagerTest::TearDown();
    }

    // Gives text such as "3@28800". It reads the clock when called, so an event is stamped with
    // the state the clock had while raising it.
    std::string Now() const {
        return std::to_string(clock->CurrentDayNumber()) + "@" + FloatText(clock->CurrentTime());
    }
    // The save has to be written before the world is made, because the build loads its day and
    // time from there.
    void Start(float dayTime, int dayNumber, int gameRuns = 1) {
        WriteSave(gameRuns, dayTime, dayNumber);
        NewWorld();
        SettleConsent();
        ASSERT_TRUE(StepUntilBuilt());
    }
    bool StepUntilNight(int maxFrames = 20000) {
        return world->StepUntil([&] { return clock->CurrentDayState() == DayStateType::Night; }, maxFrames, kStep);
    }

    std::vector<std::string> events;
    std::vector<engine::Event<>::Token> tokens;
    engine::Event<DayStateType>::Token stateToken = 0;
};

TEST_F(DayClockTest, ADayRunsThroughItsMiddleToTheNightAndTheNextDayBegins) {
    timeMultiplier = 1000.0f;
    engine::LogCapture log;
    Start(28800.0f, 3);
    std::vector<float> fractions;
    clock->OnDayTimeChanged.Add([&](float f) { fractions.push_back(f); });
    ASSERT_TRUE(StepUntilNight());
    // The night stops the clock at the end time, and the file is written at the change.
    EXPECT_EQ(clock->CurrentTime(), 79200.0f);
    ASSERT_FALSE(fractions.empty());
    EXPECT_GT(fractions.front(), 0.0f);
    EXPECT_GE(fractions.back(), 1.0f);
    const engine::SaveDatabase slot = NewestSlot();
    const float* saved = slot.Get<float>("PlayerData", "Player", "DayTime");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, 79200.0f);
    // Two more seconds at the same multiplier show that the clock stands still at night rather
    // than having just arrived there.
    world->StepSeconds(2.0, kStep);
    EXPECT_EQ(clock->CurrentTime(), 79200.0f);
    // Exactly three events: the day state from the load, the middle and the night. No "end"
    // appears, because reaching the night does not end the day; EndDay does.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "Day 3@28800");
    EXPECT_EQ(events[1].rfind("half 3@", 0), 0u);
    EXPECT_EQ(events[2], "Night 3@79200");
    EXPECT_TRUE(log.Contains("Changing state : Night"));
    EXPECT_TRUE(log.Contains("Handlign new day state: Night"));

    // Ending the day twice within its delay begins one day, reported as the day that begins.
    events.clear();
    log.Clear();
    manager->EndDay();
    // The second EndDay falls three frames into the first one's delay. Day 4 rather than 5
    // afterwards shows that the two calls count as one.
    world->StepFrames(3, kStep);
    manager->EndDay();
    world->StepSeconds(1.0, kStep);
    EXPECT_EQ(clock->CurrentDayNumber(), 4u);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "end 3@79200");
    EXPECT_EQ(events[1], "Day 4@28800");
    EXPECT_EQ(events[2], "begin 4@28800");
    EXPECT_TRUE(DesignEventSent("DAY_4"));
    EXPECT_FALSE(DesignEventSent("DAY_3"));
    EXPECT_EQ(IntIn(NewestSlot(), "DayNumber"), 4);
    EXPECT_EQ(clock->CurrentDayType(), 4);

    // The new day announces its own middle again.
    events.clear();
    ASSERT_TRUE(StepUntilNight());
    // The events were cleared after day 4 had begun, which leaves its middle and its night.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("half 4@", 0), 0u);
    // Another night ends with another day.
    manager->EndDay();
    world->StepSeconds(1.0, kStep);
    EXPECT_EQ(clock->CurrentDayNumber(), 5u);
}

// The middle of 28800 to 79200 is 54000, so a load at 60000 is already past it. The prefix "half
// 2@600" leaves room for the little time the first frame adds.
TEST_F(DayClockTest, ALoadPastTheMiddleAnnouncesItOnTheFirstRunningFrame) {
    Start(60000.0f, 2);
    // The build ran frames already; the first of them passed the middle.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Day 2@60000");
    EXPECT_EQ(events[1].rfind("half 2@600", 0), 0u);
    EXPECT_TRUE(clock->invokedHalfOfDay);
}

TEST_F(DayClockTest, ALoadAtNightStaysAtNightAndReportsNoDay) {
    engine::LogCapture log;
    Start(79200.0f, 2);
    EXPECT_EQ(clock->CurrentDayState(), DayStateType::Night);
    world->StepSeconds(2.0, kStep);
    EXPECT_EQ(clock->CurrentTime(), 79200.0f);
    // A load at the end time reports the night alone, with no middle even though that is long
    // past.
    EXPECT_EQ(events, (std::vector<std::string>{"Night 2@79200"}));
    EXPECT_FALSE(DesignEventSent("DAY_2"));
}

TEST_F(DayClockTest, AFrameJumpingPastTheEndStopsAtTheEnd) {
    // The start is 200 game seconds before the end. The large multiplier carries a frame far
    // beyond it, and the clock must still read exactly 79200.
    timeMultiplier = 100000.0f;
    Start(79000.0f, 1);
    EXPECT_EQ(clock->CurrentDayState(), DayStateType::Night);
    EXPECT_EQ(clock->CurrentTime(), 79200.0f);
}

TEST_F(DayClockTest, ThePeriodicSaveOnlyUpdatesTheSaveData) {
    timeMultiplier = 100.0f;
    Start(28800.0f, 1);
    const int slot = DataSaver::GetLastSaveIndex();
    ASSERT_TRUE(world->StepUntil([&] { return saver->GetDayTime() > 28800.0f; }, 2000, kStep));
    // Stepping stopped at the first change of the saved time, so a jump of at least 1200 shows the
    // save data is updated in strides, not per frame. The unchanged slot index shows no file was
    // written.
    EXPECT_GE(saver->GetDayTime(), 28800.0f + 1200.0f);
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), slot);
    // Passing true does write a file, which shows as a new slot index.
    clock->SaveData(true);
    EXPECT_NE(DataSaver::GetLastSaveIndex(), slot);
}

TEST_F(DayClockTest, PauseHoldsTheClock) {
    Start(30000.0f, 1);
    clock->SetPause(true);
    const float at = clock->CurrentTime();
    world->StepSeconds(1.0, kStep);
    EXPECT_EQ(clock->CurrentTime(), at);
    clock->SetPause(false);
    world->StepSeconds(1.0, kStep);
    EXPECT_GT(clock->CurrentTime(), at);
}

TEST_F(DayClockTest, AddingWorkingTimeSkipsTheNights) {
    // A multiplier of 0 freezes the clock, so the cases all start from day 3 at 70000.
    timeMultiplier = 0.0f;
    Start(70000.0f, 3);
    const float t = clock->CurrentTime();
    struct Case {
        float seconds;
        uint32_t day;
        float time;
    };
    // A working day is 50400 long. From 70000, adding 100000 uses 9200 to finish day 3 and 50400
    // for day 4; the remaining 40400 gives day 5 at 69200. Landing exactly on an end counts as the
    // start of the next day, so 9200 gives day 4 at 28800.
    for (const Case& c : {Case{100000.0f, 5, 69200.0f}, Case{79200.0f - t, 4, 28800.0f}, Case{1000.0f, 3, t + 1000.0f},
                          Case{79200.0f - t + 50400.0f, 5, 28800.0f}, Case{0.0f, 3, t}}) {
        // The call computes a date without moving the clock: later cases still count from day 3.
        const auto [day, time] = clock->AddToCurrentGameTime(c.seconds);
        EXPECT_EQ(day, c.day) << c.seconds;
        EXPECT_FLOAT_EQ(time, c.time) << c.seconds;
    }
    EXPECT_EQ(t, 70000.0f);
}

TEST_F(DayClockTest, AClockWithoutGameDataRunsTheDefaultDayAndSaysSo) {
    engine::LogCapture log;
    WriteSave(1, 28800.0f, 1);
    // The game data is taken away while the world is being set up, before the build needs the day
    // times.
    NewWorld([](GameManager& gm) { gm._gameData = nullptr; });
    ASSERT_TRUE(StepUntilBuilt());
    EXPECT_EQ(log.Count("no game data with the day times"), 1);
    EXPECT_EQ(clock->DayTimes(), (std::pair<float, float>{28800.0f, 79200.0f}));
}

} // namespace
} // namespace shopfloor::testing
