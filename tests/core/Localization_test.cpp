/*
 * Checks the language picker, text lookup with arguments and the comparison of game time spans.
 * The lookups read the real content under SHOPFLOOR_CONTENT_DIR, and the selected language lives
 * in the shared Localization::Current(), so the fixture sets the content root and English before
 * each of its tests.
 */
#include <gtest/gtest.h>

#include "core/GameTimeSpan.h"
#include "core/LanguageSelect.h"
#include "core/LocalizationManager.h"
#include "engine/core/GameObject.h"
#include "engine/localization/Localization.h"

using namespace shopfloor;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
    }
    engine::World world;
};

TEST_F(LocalizationTest, PickerWrapsAroundTheAvailableLanguages) {
    auto& localization = engine::Localization::Current();
    const int count = static_cast<int>(localization.AvailableLocales().size());
    // With only two languages, next and previous would lead to the same one and the wrap could not
    // be told apart.
    ASSERT_GE(count, 3);
    auto* picker = world.CreateGameObject("picker")->AddComponent<LanguageSelect>();
    picker->SetNextLocaleSelected(); // before the picker found the language: ignored
    EXPECT_EQ(localization.SelectedLocale()->code, "en");
    // The picker needs a few frames to find the current language; inited shows that it now accepts
    // clicks.
    world.StepFrames(3, 0.02f);
    ASSERT_TRUE(picker->inited);

    localization.SetSelectedLocale(count - 1);
    // The picker counts from its own index, so it is moved along with the localization. From count
    // - 1 the next step wraps to 0, and the previous one wraps back.
    picker->selected = count - 1;
    picker->SetNextLocaleSelected();
    EXPECT_EQ(localization.SelectedLocaleIndex(), 0);
    picker->SetPrevLocaleSelected();
    EXPECT_EQ(localization.SelectedLocaleIndex(), count - 1);
}

TEST_F(LocalizationTest, LookupsFormatNamedAndPositionalArguments) {
    // The time-span text takes days, hours and minutes in order.
    const GameTimeSpan span = GameTimeSpan::FromTimeSpan(86400 + 2 * 3600 + 3 * 60);
    EXPECT_EQ(span.Day, 1);
    // DayTime holds the seconds left after whole days: 2 * 3600 + 3 * 60 = 7380.
    EXPECT_FLOAT_EQ(span.DayTime, 7380.0f);
    EXPECT_EQ(span.ToLocalizedString(), "1d 2h 3m");
    EXPECT_EQ(LocalizationManager::GetLocalizedStringParams("UI_GAME_TIME_SPAN_FMT", {"4", "5", "6"}), "4d 5h 6m");
    EXPECT_EQ(LocalizationManager::GetLocalizedStringParams("UI_GAME_TIME_SPAN_FMT", {"4"}), "4d {1}h {2}m")
        << "a missing argument leaves its placeholder";
    engine::Localization::Current().SetSelectedLocale("de");
    // The same span gives the German text at once, so the text is looked up per call and not kept
    // in the span.
    EXPECT_EQ(span.ToLocalizedString(), "1 T. 2 Std. 3 Min.");
    engine::Localization::Current().SetSelectedLocale("en");
    // An unknown key comes back as its own text.
    EXPECT_EQ(LocalizationManager::GetLocalizedString("NO_SUCH_KEY_AT_ALL"), "NO_SUCH_KEY_AT_ALL");
}

TEST(GameTimeSpanTest, ComparesByDayThenTimeStrictly) {
    // The day decides first, so the far larger time of day on day 1 does not count.
    EXPECT_TRUE(GameTimeSpan(2, 10.0f) > GameTimeSpan(1, 80000.0f));
    EXPECT_FALSE(GameTimeSpan(2, 10.0f) > GameTimeSpan(2, 10.0f));
    EXPECT_FALSE(GameTimeSpan(2, 10.0f) < GameTimeSpan(2, 10.0f));
    EXPECT_TRUE(GameTimeSpan(2, 9.0f) < GameTimeSpan(2, 10.0f));
}

} // namespace
