/*
 * Checks what the store level and calendar labels show, when they are rewritten and what a change
 * of language does to them. The store level test builds its view by hand and calls it directly.
 * The calendar tests instead write a save, build a game world around the views and step it, so
 * that their labels are driven by the day clock. The selected locale is reached through a static
 * accessor and so is state shared by the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "core/Utils.h"
#include "core/ui/hud/CalendarView.h"
#include "core/ui/hud/ProgressBar.h"
#include "core/ui/hud/StoreLevelView.h"
#include "tests/core/GameManagerFixture.h"

namespace shopfloor::testing {
namespace {

using StoreLevelViewTest = HudTest;

TEST_F(StoreLevelViewTest, TheLevelIsRelabelledInANewLanguageAndTheBarKeepsItsFill) {
    engine::GameObject* go = Widget("StoreLevel");
    auto* view = go->AddComponent<StoreLevelView>();
    view->label = TextOn("Label", go);
    view->longerLabel = TextOn("LongerLabel", go);
    auto* bar = Widget("Bar", go)->AddComponent<ProgressBar>();
    bar->ImageFill = bar->gameObject()->AddComponent<engine::ui::Image>();
    view->progress = bar;
    Frames(1);

    view->UpdateValue(3, 0.4f);
    EXPECT_EQ(view->lastLevel, 3);
    EXPECT_EQ(view->label->text, "3");
    EXPECT_EQ(view->longerLabel->text, "Level 3");
    EXPECT_FLOAT_EQ(bar->ImageFill->fillAmount, 0.4f);

    // Moves the bar away from the 0.4 the view last wrote. If relabelling also refilled the bar,
    // the check after the language change would find 0.4 instead of 0.9.
    bar->UpdateValue(0.9f); // the hold bar's way of filling, for comparison
    EXPECT_FLOAT_EQ(bar->ImageFill->fillAmount, 0.9f);
    engine::Localization::Current().SetSelectedLocale("de");
    EXPECT_EQ(view->label->text, "3");
    EXPECT_EQ(view->longerLabel->text, "Stufe 3");
    EXPECT_FLOAT_EQ(bar->ImageFill->fillAmount, 0.9f) << "a change of language leaves the bar alone";

    engine::Destroy(go);
    Frames(1);
    engine::Localization::Current().SetSelectedLocale("en"); // nothing left to relabel
}

// A loaded game with the calendar and the store level on its HUD; the day clock stands still
// unless a test lets it run.
class CalendarTest : public GameManagerTest {
public:
    void SetUp() override {
        GameManagerTest::SetUp();
        engine::ContentRoot::Set(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
    }
    // The base teardown runs first, while the content root is still set.
    void TearDown() override {
        GameManagerTest::TearDown();
        engine::ContentRoot::Set("");
    }

    // The save has to be written before NewWorld, because the game loads it while it is being
    // built. dayTime is in seconds since midnight. A failed ASSERT in here leaves this helper but
    // not the calling test.
    void Start(float dayTime, int dayNumber, bool clockRuns = false) {
        WriteSave([&](engine::SaveDatabase& db) {
            db.Set("PlayerData", "Player", "GameRuns", 1);
            db.Set("PlayerData", "Player", "DayTime", dayTime);
            db.Set("PlayerData", "Player", "DayNumber", dayNumber);
            db.Set("PlayerData", "Player", "StoreLevel", 2);
        });
        NewWorld([&](GameManager&) {
            clock->pause = !clockRuns;
            engine::GameObject* hud = engine::ui::CreateCanvas("Hud");
            calendar = hud->AddComponent<CalendarView>();
            calendar->dayLabel = Text(hud, "Day");
            calendar->hourLabel = Text(hud, "Hour");
            auto* level = hud->AddComponent<StoreLevelView>();
            level->label = Text(hud, "Level");
            level->longerLabel = Text(hud, "LevelLong");
            ui->StoreLevel = level;
        });
        ASSERT_TRUE(StepUntilBuilt());
        world->StepFrames(2, kStep);
    }
    static engine::ui::Text* Text(engine::GameObject* parent, const std::string& name) {
        return engine::ui::CreateUIObject(name, parent->transform())->AddComponent<engine::ui::Text>();
    }
    std::string Day() const { return calendar->dayLabel->text; }
    std::string Hour() const { return calendar->hourLabel->text; }

    CalendarView* calendar = nullptr;
};

// The hour text drops the seconds: 43199 is 11:59:59 and shows 11:59 AM. 46800 is 13 hours of 3600
// s and shows 01:00 PM, while 30600 is 8.5 hours. The paused clock lets prevTime be compared with
// the saved time.
TEST_F(CalendarTest, TheClockShowsTheTwelveHourTimeOfTheDayClock) {
    const struct {
        float time;
        const char* shown;
    } cases[] = {{43199.0f, "11:59 AM"}, {43200.0f, "12:00 PM"}, {46800.0f, "01:00 PM"}, {30600.0f, "08:30 AM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        Start(c.time, 1);
        EXPECT_EQ(Hour(), c.shown);
        EXPECT_FLOAT_EQ(calendar->prevTime, c.time);
    }
}

TEST_F(CalendarTest, TheClockIsRewrittenOnlyAfterAGameSecond) {
    timeMultiplier = 20.0f; // 0.4 game seconds a frame
    Start(43198.0f, 1, /*clockRuns=*/true);
    int rewrites = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const float before = calendar->prevTime;
        // The text shows minutes, so a rewrite one game second later usually gives the same
        // string. The marker makes such a write visible.
        calendar->hourLabel->text = "untouched";
        world->Step(kStep);
        if (calendar->prevTime != before) {
            ++rewrites;
            EXPECT_GE(calendar->prevTime - before, 1.0f);
            EXPECT_FLOAT_EQ(calendar->prevTime, clock->CurrentTime());
            EXPECT_EQ(Hour(), Utils::GetHourTime(calendar->prevTime));
        } else {
            EXPECT_EQ(Hour(), "untouched");
            EXPECT_LT(clock->CurrentTime() - calendar->prevTime, 1.0f);
        }
    }
    // 8 game seconds at 0.4 a frame: a write every third frame.
    EXPECT_GE(rewrites, 6);
    // Twenty frames hold six full groups of three, and a seventh write fits or not depending on
    // where in a group the loop starts.
    EXPECT_LE(rewrites, 7);
}

TEST_F(CalendarTest, TheDayLabelFollowsTheWeekAndTheLanguage) {
    Start(40000.0f, 6); // day 6 is a Sunday
    EXPECT_EQ(calendar->dayType, DayType::Sunday);
    EXPECT_EQ(Day(), "SUNDAY");
    EXPECT_EQ(ui->StoreLevel->label->text, "3") << "the saved level index 2 is shown as 3";

    // The hour is checked before the next frame, so it must be written during this call; the day
    // label is checked after one step.
    clock->HandleNextDay();
    EXPECT_EQ(Hour(), "08:00 AM") << "the new day's time is shown as the day state changes";
    world->Step(kStep);
    EXPECT_EQ(calendar->dayType, DayType::Monday);
    EXPECT_EQ(Day(), "MONDAY");

    const std::string hour = Hour();
    engine::Localization::Current().SetSelectedLocale("de");
    EXPECT_EQ(Day(), "MONTAG");
    // Comparing just the ending keeps the check independent of the translated word in front of the
    // number.
    EXPECT_EQ(ui->StoreLevel->longerLabel->text.substr(ui->StoreLevel->longerLabel->text.size() - 2), " 3");
    EXPECT_EQ(Hour(), hour) << "the clock text changes only with the time";
    EXPECT_EQ(CalendarView::DayLabelText(DayType::Thursday), "DONNERSTAG");
}

} // namespace
} // namespace shopfloor::testing
