/*
 * Checks how money is formatted and how the counter panels follow the game's balances, the pop-up
 * for a change and the timed income bonus. The format tests call static functions with tables of
 * values. The others first call Start, which writes a save, builds a world with two panels and a
 * PlayerManager and steps until the game is built; they then change money or the bonus through the
 * managers and read the panels' texts, alpha and active state. Time passes by stepping the world
 * or by advancing the engine clock, after which a step is needed for the bonus line to follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PlayerManager.h"
#include "core/Money.h"
#include "core/ui/hud/CurrencyCounters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/core/GameManagerFixture.h"

namespace shopfloor::testing {
namespace {

// Both formats round to cents, but a change drops trailing zeros and gets a plus sign when
// positive. Ties go up: 0.125 gives 0.13. The float 2.675f lies slightly below 2.675 and must
// still give 2.68. Values that round to nothing keep no minus sign, so -0.001 reads "0.00" and
// "0", while 0.001 as a change reads "+0".
TEST(CurrencyFormatTest, BalancesShowTwoDecimalsAndChangesUpToTwo) {
    const struct {
        float value;
        const char* balance;
        const char* change;
    } cases[] = {
        {0.0f, "0.00", "0"},          {7.5f, "7.50", "+7.5"},        {12.5f, "12.50", "+12.5"},
        {10.0f, "10.00", "+10"},      {-3.25f, "-3.25", "-3.25"},    {-15.0f, "-15.00", "-15"},
        {99.999f, "100.00", "+100"},  {2.675f, "2.68", "+2.68"},     {0.125f, "0.13", "+0.13"},
        {1234567.0f, "1234567.00", "+1234567"}, {0.001f, "0.00", "+0"}, {-0.001f, "0.00", "0"},
        {19.99f, "19.99", "+19.99"},  {0.1f, "0.10", "+0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Money::FormatCents(c.value), c.balance) << c.value;
        EXPECT_EQ(Money::FormatChange(c.value), c.change) << c.value;
    }
}

// Percent and seconds are cut, not rounded: 12.9 shows 12, and 545.9 s counts as 545 = 9 * 60 + 5,
// so 09:05. Negative time shows as zero. Hours appear from 3600 s on, without padding: 3909 = 3600
// + 5 * 60 + 9 gives 1:05:09.
TEST(CurrencyFormatTest, TheBonusLineShowsTheWholePercentAndTheTimeLeft) {
    const struct {
        float percentage;
        double seconds;
        const char* line;
    } cases[] = {
        {10.0f, 545.0, "+10% | 09:05"},       {12.9f, 545.9, "+12% | 09:05"},     {5.0f, 0.0, "+5% | 00:00"},
        {5.0f, -30.0, "+5% | 00:00"},         {10.0f, 3599.99, "+10% | 59:59"},   {10.0f, 3600.0, "+10% | 1:00:00"},
        {10.0f, 3909.0, "+10% | 1:05:09"},    {10.0f, 36000.0, "+10% | 10:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyCounters::IncomeBonusLine(c.percentage, c.seconds), c.line) << c.seconds;
    }
}

// A loaded game whose facade carries two counter panels, as the HUD and the computer each show one.
class CountersTest : public GameManagerTest {
public:
    // The save is written before the world exists, so that the game loads these balances. The
    // panels join the facade inside the NewWorld callback, before the steps that finish the build,
    // so they are there to receive the first values.
    void Start(float dollars, int premium) {
        WriteSave([&](engine::SaveDatabase& db) {
            db.Set("PlayerData", "Player", "Dollars", dollars);
            db.Set("PlayerData", "Player", "Premium", premium);
        });
        NewWorld([&](GameManager&) {
            player = world->CreateGameObject("PlayerManager")->AddComponent<PlayerManager>();
            // A reference to the array slot, so the assignment below fills the fixture's counters.
            for (CurrencyCounters*& c : counters) {
                engine::GameObject* panel = engine::ui::CreateCanvas("Counters");
                c = panel->AddComponent<CurrencyCounters>();
                c->Dollars = Text(panel, "Dollars");
                c->PremiumCurrency = Text(panel, "Premium");
                c->AddDollarsValue = Text(panel, "Change");
                c->ExtraDollarsIncome = Text(panel, "Bonus");
                c->ExtraDollarsIncome->gameObject()->SetActive(false);
                ui->CurrencyCounters.emplace_back(c);
            }
        });
        ASSERT_TRUE(StepUntilBuilt());
    }
    static engine::ui::Text* Text(engine::GameObject* panel, const std::string& name) {
        return engine::ui::CreateUIObject(name, panel->transform())->AddComponent<engine::ui::Text>();
    }
    // The pop-up's visibility is its alpha; its text stays in place after it has faded.
    float PopupAlpha(int i = 0) const { return counters[i]->AddDollarsValue->color.a; }
    std::string Popup(int i = 0) const { return counters[i]->AddDollarsValue->text; }
    void Seconds(double s) { world->StepSeconds(s, kStep); }

    CurrencyCounters* counters[2] = {nullptr, nullptr};
    PlayerManager* player = nullptr;
};

// Texts are read straight after each call, with no step in between. The balance runs 0 + 12.5 =
// 12.50, minus 3.25 = 9.25, plus 5 = 14.25; premium goes from 3 to 7.
TEST_F(CountersTest, MoneyChangesThroughTheGameManagerReachEveryPanel) {
    Start(0.0f, 3);
    for (CurrencyCounters* c : counters) {
        EXPECT_EQ(c->Dollars->text, "0.00");
        EXPECT_EQ(c->PremiumCurrency->text, "3");
        EXPECT_FLOAT_EQ(c->AddDollarsValue->color.a, 0.0f) << "the pop-up starts transparent";
    }

    engine::LogCapture log;
    manager->IncreaseDollars(12.5f, true, 0.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(counters[i]->Dollars->text, "12.50");
        EXPECT_EQ(Popup(i), "+12.5");
        EXPECT_FLOAT_EQ(PopupAlpha(i), 1.0f);
    }
    EXPECT_FALSE(log.Contains("ShowDollarsChange")) << "shown, so nothing to report";

    manager->DecreaseDollars(3.25f);
    EXPECT_EQ(counters[1]->Dollars->text, "9.25");
    EXPECT_EQ(Popup(1), "-3.25");

    manager->IncreasePremium(4);
    EXPECT_EQ(counters[0]->PremiumCurrency->text, "7");
    manager->IncreaseDollars(5.0f, false, 0.0f);
    EXPECT_EQ(counters[0]->Dollars->text, "14.25");
    EXPECT_EQ(Popup(0), "-3.25") << "a credit not to be shown leaves the pop-up alone";
}

// The second change comes at 0.5 s. After another 0.98 s the first change is 1.48 s old, so its
// own timing would already have begun the fade; full alpha proves the restart. At 1.14 s after the
// second change the fade is under way, and at 1.34 s it is over.
TEST_F(CountersTest, ThePopupStaysASecondThenFadesAndALaterChangeRestartsTheTiming) {
    Start(100.0f, 0);
    manager->IncreaseDollars(10.0f, true, 0.0f);
    Seconds(0.5);
    manager->DecreaseDollars(2.0f);
    EXPECT_EQ(Popup(), "-2");
    Seconds(0.98);
    EXPECT_FLOAT_EQ(PopupAlpha(), 1.0f) << "the fade starts a second after the latest change";
    Seconds(0.16);
    EXPECT_GT(PopupAlpha(), 0.0f);
    EXPECT_LT(PopupAlpha(), 1.0f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(PopupAlpha(), 0.0f);
    EXPECT_EQ(Popup(), "-2");

    counters[0]->ShowDollarsChange(0.0f);
    EXPECT_FLOAT_EQ(PopupAlpha(), 0.0f) << "no change, no pop-up";
    EXPECT_EQ(Popup(), "-2");
}

TEST_F(CountersTest, TheBonusLineRunsWhileABonusIsActive) {
    Start(0.0f, 0);
    engine::ui::Text* line = counters[0]->ExtraDollarsIncome.Get();
    EXPECT_FALSE(line->gameObject()->activeSelf()) << "no bonus at start-up";

    player->EnableIncomeBonus(3909.5f, 12.9f);
    EXPECT_TRUE(line->gameObject()->activeSelf());
    world->Step(kStep);
    EXPECT_EQ(line->text, "+12% | 1:05:09");
    // Moves the clock without stepping the world. About 3909 s were left, so some 309 remain,
    // which is 05:09, and the hour disappears from the text.
    engine::Clock::Advance(3600.0);
    world->Step(kStep);
    EXPECT_EQ(line->text, "+12% | 05:09");

    // More than the roughly 309 s still left, so the bonus ends.
    engine::Clock::Advance(400.0);
    world->StepFrames(2, kStep);
    EXPECT_FALSE(line->gameObject()->activeSelf()) << "the bonus ran out";
    EXPECT_FALSE(counters[1]->ExtraDollarsIncome->gameObject()->activeSelf());
}

TEST_F(CountersTest, WithoutAPlayerManagerTheBonusLineIsEmpty) {
    Start(0.0f, 0);
    engine::Destroy(player->gameObject());
    engine::ui::Text* line = counters[0]->ExtraDollarsIncome.Get();
    // Stale text and a line switched on by hand, so an empty result can only come from the
    // counters clearing it.
    line->text = "stale";
    line->gameObject()->SetActive(true);
    world->StepFrames(2, kStep);
    EXPECT_EQ(line->text, "");
}

} // namespace
} // namespace shopfloor::testing
