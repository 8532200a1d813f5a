/*
 * Checks how the game manager books dollars, premium, checkouts, designer orders and experience,
 * and how experience turns into store levels. Start seeds a save and loads it, the test calls the
 * manager, and the result is read both from the saver and from the slot file. Handlers that record
 * the state at the moment they run pin down the order of saves and events. StoreLevelChanged is
 * static, so tests that listen to it have to remove their handler before its captured counter goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameManagerFixture.h"

namespace shopfloor::testing {
namespace {

class GameMoneyTest : public GameManagerTest {
public:
    // A loaded game with these saved values.
    void Start(float dollars, int premium = 0, int level = 0, int experience = 0) {
        // Each call begins again from the shipped save, so nothing from an earlier Start in the
        // same test carries over.
        WriteSave([&](engine::SaveDatabase& db) {
            db.Set("PlayerData", "Player", "Dollars", dollars);
            db.Set("PlayerData", "Player", "Premium", premium);
            db.Set("PlayerData", "Player", "StoreLevel", level);
            db.Set("PlayerData", "Player", "Experience", experience);
        });
        NewWorld();
        ASSERT_TRUE(StepUntilBuilt());
    }
    float SlotDollars() const {
        const engine::SaveDatabase slot = NewestSlot();
        const float* v = slot.Get<float>("PlayerData", "Player", "Dollars");
        // -1 stands for a missing value; it cannot be mistaken for a balance floored at zero.
        return v ? *v : -1.0f;
    }
};

TEST_F(GameMoneyTest, IncreaseDollarsSavesBeforeItTellsAndAppliesTheBonusMultiplier) {
    Start(100.0f);
    engine::LogCapture log;
    std::vector<float> changed;
    float savedWhenRaised = -1.0f;
    manager->OnMoneyChanged.Add([&](float v) {
        changed.push_back(v);
        // Reads the file from inside the handler: 111 here proves the save was written before the
        // event was raised.
        savedWhenRaised = SlotDollars();
    });

    // The bonus is added on top: 10 * (1 + 0.1) = 11, and 100 + 11 = 111.
    manager->IncreaseDollars(10.0f, true, 0.1f);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_FLOAT_EQ(changed[0], 11.0f);
    EXPECT_FLOAT_EQ(savedWhenRaised, 111.0f);
    // The log shows what was passed in, the counters the credited amount.
    EXPECT_TRUE(log.Contains("IncreaseDollars: 10"));
    EXPECT_TRUE(log.Contains("ShowDollarsChange: 11 "));

    // A negative multiplier never reduces the amount; no change shown when not asked.
    log.Clear();
    // Applied as it stands, -0.5 would credit 5; it counts as no bonus, so 111 + 10 = 121. The log
    // was cleared because the first call had already written a ShowDollarsChange line.
    manager->IncreaseDollars(10.0f, false, -0.5f);
    EXPECT_FLOAT_EQ(changed.back(), 10.0f);
    EXPECT_FLOAT_EQ(saver->GetDollars(), 121.0f);
    EXPECT_FALSE(log.Contains("ShowDollarsChange"));
}

// The text in shown ends with a space, so "-20 " does not match a longer number such as -200.
struct DecreaseCase {
    float dollars;
    float price;
    float left;
    const char* shown; // null: no change to show at all
};

TEST_F(GameMoneyTest, DecreaseDollarsFloorsAtZeroAndShowsWhatWasTaken) {
    for (const DecreaseCase& c : {DecreaseCase{20.0f, 50.0f, 0.0f, "ShowDollarsChange: -20 "},
                                  DecreaseCase{100.0f, 30.0f, 70.0f, "ShowDollarsChange: -30 "},
                                  DecreaseCase{20.0f, 20.0f, 0.0f, "ShowDollarsChange: -20 "},
                                  DecreaseCase{0.0f, 10.0f, 0.0f, nullptr}, DecreaseCase{5.0f, 0.0f, 5.0f, nullptr}}) {
        // Start creates a new manager, so the handler has to be added again for each case.
        Start(c.dollars);
        int moneyChanged = 0;
        manager->OnMoneyChanged.Add([&](float) { ++moneyChanged; });
        // Capturing starts after the load, so messages from the start cannot satisfy or break the
        // checks.
        engine::LogCapture log;
        manager->DecreaseDollars(c.price);
        // With 20 dollars and a price of 50 the balance stops at 0 and the change shown is -20,
        // what was really taken, not -50.
        EXPECT_FLOAT_EQ(saver->GetDollars(), c.left) << c.dollars << " - " << c.price;
        EXPECT_FLOAT_EQ(SlotDollars(), c.left);
        if (c.shown) {
            EXPECT_TRUE(log.Contains(c.shown)) << c.shown;
        } else {
            EXPECT_FALSE(log.Contains("ShowDollarsChange")) << c.dollars << " - " << c.price << " took nothing";
        }
        // Guards against a negated zero being printed when nothing was taken.
        EXPECT_FALSE(log.Contains("-0 ")) << c.dollars << " - " << c.price;
        // Spending does not raise OnMoneyChanged; a listener that needs the balance after a
        // purchase cannot rely on it.
        EXPECT_EQ(moneyChanged, 0);
    }
}

TEST_F(GameMoneyTest, HasEnoughDollarsComparesTheFractionalPrice) {
    struct Case {
        float dollars;
        float price;
        bool enough;
    };
    // The fractions catch conversion to whole numbers: rounding would let 9.99 pay 10, and
    // truncation would let 10.2 pay 10.5.
    for (const Case& c : {Case{9.99f, 10.0f, false}, Case{10.0f, 10.0f, true}, Case{10.2f, 10.5f, false},
                          Case{10.5f, 10.5f, true}}) {
        Start(c.dollars);
        EXPECT_EQ(manager->HasEnoughDollars(c.price), c.enough) << c.dollars << " for " << c.price;
    }
}

TEST_F(GameMoneyTest, PremiumIsFlooredAtZeroAndSavedAtOnce) {
    Start(0.0f, 5);
    EXPECT_TRUE(manager->HasEnoughPremium(5));
    EXPECT_FALSE(manager->HasEnoughPremium(6));
    manager->IncreasePremium(3);
    // No frame is stepped between the call and this read, so the write has to happen inside the
    // call.
    EXPECT_EQ(IntIn(NewestSlot(), "Premium"), 8);
    // 8 - 10 would be -2; both the saver and the slot have to hold 0.
    manager->DecreasePremium(10);
    EXPECT_EQ(saver->GetPremium(), 0);
    EXPECT_EQ(IntIn(NewestSlot(), "Premium"), 0);
}

TEST_F(GameMoneyTest, ACheckoutRaisesItsEventsInOrderAroundTheSaves) {
    Start(10.0f);
    std::vector<std::string> events;
    // Records the balance, checkout count and experience as they are when the event fires, so the
    // strings show which bookings came before it.
    auto seen = [&](const std::string& name) {
        events.push_back(name + " $" + FloatText(saver->GetDollars()) + " c" + std::to_string(saver->GetCheckouts()) +
                         " e" + std::to_string(saver->GetExperience()));
    };
    manager->OnMoneyChanged.Add([&](float) { seen("changed"); });
    manager->OnMoneyEarn.Add([&](float raw) { seen("earn " + FloatText(raw)); });
    manager->OnProductsSell.Add([&](int n) { seen("sell " + std::to_string(n)); });
    manager->OnCheckoutDone.Add([&] {
        seen("done");
        // Every save is written before the last event.
        EXPECT_EQ(IntIn(NewestSlot(), "Checkouts"), saver->GetCheckouts());
        EXPECT_EQ(IntIn(NewestSlot(), "Experience"), saver->GetExperience());
    });

    // The first amount, 4, is what OnMoneyEarn reports; the second, 5, is what is credited, 10 + 5
    // = 15. The counters are still 0 for the first three events and 1 at the last.
    manager->OnCheckoutCompleted(4.0f, 5.0f, 3, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"changed $15 c0 e0", "earn 4 $15 c0 e0", "sell 3 $15 c0 e0",
                                                "done $15 c1 e1"}));

    events.clear();
    // With no products sold the sell event is left out, while the checkout still counts and earns
    // experience.
    manager->OnCheckoutCompleted(1.0f, 1.0f, 0, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"changed $16 c1 e1", "earn 1 $16 c1 e1", "done $16 c2 e2"}));
}

TEST_F(GameMoneyTest, ADesignerOrderBelowItsCostsTakesTheDifferenceAndStillEarnsExperience) {
    Start(50.0f);
    std::vector<std::string> events;
    manager->OnMoneyEarn.Add([&](float v) { events.push_back("earn " + FloatText(v)); });
    DesignerJobManager::Instance()->DesigningOrderRewardClaimed.Add([&] {
        events.push_back("claimed e" + std::to_string(saver->GetExperience()));
    });
    // 50 + 100 - 130 = 20. OnMoneyEarn reports the full payment of 100, not the net loss of 30.
    manager->OnClaimDoneDesignOrderPayment(100.0f, 130.0f);
    EXPECT_FLOAT_EQ(saver->GetDollars(), 20.0f);
    // The designer jobs hear of the claim before the experience is booked.
    EXPECT_EQ(events, (std::vector<std::string>{"earn 100", "claimed e0"}));
    EXPECT_EQ(saver->GetExperience(), 3);
    EXPECT_EQ(saver->GetDoneDesignsCount(), 1);
    EXPECT_EQ(IntIn(NewestSlot(), "Experience"), 3);

    // A profitable order adds the difference: 20 + (100 - 40) = 80.
    manager->OnClaimDoneDesignOrderPayment(100.0f, 40.0f);
    EXPECT_FLOAT_EQ(saver->GetDollars(), 80.0f);
}

// afterStart is the level once the load has made its own check; afterNextCheck is the level after
// one explicit check more.
struct LevelCase {
    int level;
    int experience;
    int afterStart;
    int afterNextCheck;
};

class StoreLevelTest : public GameMoneyTest, public ::testing::WithParamInterface<LevelCase> {};

// Thresholds [10, 25, 45], then every 20 more.
TEST_P(StoreLevelTest, TheLevelRisesOneStepPerCheck) {
    const LevelCase& c = GetParam();
    int changes = 0;
    // Added before Start so that a level gained during loading is counted too.
    const auto token = GameManager::StoreLevelChanged.Add([&] { ++changes; });
    Start(0.0f, 0, c.level, c.experience);
    EXPECT_EQ(saver->GetStoreLevel(), c.afterStart);
    EXPECT_EQ(IntIn(NewestSlot(), "StoreLevel"), c.afterStart);
    manager->HandleStoreLevelIncrease();
    EXPECT_EQ(saver->GetStoreLevel(), c.afterNextCheck);
    // One event per level gained: from level 0 with 40 points the start gives 1 and the next check
    // 2, so two events.
    EXPECT_EQ(changes, c.afterNextCheck - c.level);
    GameManager::StoreLevelChanged.Remove(token);
}

// Most pairs sit on either side of a threshold, such as 9 and 10 or 64 and 65. The rows with 40
// and 200 points have passed two or more thresholds and still gain one level per check.
INSTANTIATE_TEST_SUITE_P(Thresholds, StoreLevelTest,
                         ::testing::Values(LevelCase{0, 9, 0, 0}, LevelCase{0, 10, 1, 1}, LevelCase{1, 24, 1, 1},
                                           LevelCase{1, 25, 2, 2}, LevelCase{0, 40, 1, 2}, LevelCase{2, 45, 3, 3},
                                           LevelCase{3, 64, 3, 3}, LevelCase{3, 65, 4, 4}, LevelCase{4, 84, 4, 4},
                                           LevelCase{4, 85, 5, 5}, LevelCase{5, 105, 6, 6}, LevelCase{3, 200, 4, 5}));

TEST_F(GameMoneyTest, ThresholdsContinueWithTheLastStep) {
    Start(0.0f);
    EXPECT_EQ(manager->GetCheckoutsForLevel(3), 65);
    EXPECT_EQ(manager->GetCheckoutsForLevel(4), 85);
    // Index 2 is the last listed threshold, 45, and eight more steps of 20 give 205.
    EXPECT_EQ(manager->GetCheckoutsForLevel(10), 205);
    // A huge level index saturates instead of wrapping.
    EXPECT_EQ(manager->GetCheckoutsForLevel(2000000000), INT32_MAX);
}

TEST_F(GameMoneyTest, ExperienceAcrossTwoThresholdsLevelsUpAtTheNextCheckToo) {
    Start(0.0f, 0, 0, 8);
    // One point makes 9, just short of 10; the second call reaches 10 and level 1.
    manager->AddExp(false);
    EXPECT_EQ(saver->GetStoreLevel(), 0);
    manager->AddExp(true);
    EXPECT_EQ(saver->GetStoreLevel(), 1);
    EXPECT_EQ(IntIn(NewestSlot(), "Experience"), 10);
    // A designer order's three points jump from 23 past 25: one level now, one at the next check.
    WriteSave([](engine::SaveDatabase& db) { db.Set("PlayerData", "Player", "Experience", 23); });
    // A save is read at load, so the changed file needs a new world.
    NewWorld();
    ASSERT_TRUE(StepUntilBuilt());
    // Loading with 23 points already gives level 1. The claim makes 26 and gives level 2, and the
    // further check stays there because the next threshold is 45.
    manager->OnClaimDoneDesignOrderPayment(1.0f, 0.0f);
    EXPECT_EQ(saver->GetStoreLevel(), 2);
    manager->HandleStoreLevelIncrease();
    EXPECT_EQ(saver->GetStoreLevel(), 2);
}

TEST_F(GameMoneyTest, TheHiddenLevelUpLeavesExperienceAlone) {
    Start(0.0f, 0, 1, 12);
    int changes = 0;
    const auto token = GameManager::StoreLevelChanged.Add([&] { ++changes; });
    // 12 points are short of the 25 needed for level 2, so the rise does not come from the
    // experience check.
    manager->HackStoreLevel();
    EXPECT_EQ(saver->GetStoreLevel(), 2);
    EXPECT_EQ(saver->GetExperience(), 12);
    EXPECT_EQ(changes, 1);
    GameManager::StoreLevelChanged.Remove(token);
}

TEST_F(GameManagerTest, TooFewThresholdsAreReportedAndNeverLevelUp) {
    WriteSave([](engine::SaveDatabase& db) { db.Set("PlayerData", "Player", "Experience", 500); });
    engine::LogCapture log;
    // A single threshold leaves no last step to continue with. The capture starts before NewWorld
    // because the message is logged during the start.
    NewWorld([](GameManager& gm) { gm.checkoutsForLevel = {10}; });
    ASSERT_TRUE(StepUntilBuilt());
    EXPECT_TRUE(log.Contains("checkoutsForLevel needs at least two thresholds"));
    // The 500 saved points are far past 10, so an unchanged level shows that levelling is off, not
    // that points are lacking.
    manager->AddExp(true);
    EXPECT_EQ(saver->GetStoreLevel(), 0);
}

} // namespace
} // namespace shopfloor::testing
