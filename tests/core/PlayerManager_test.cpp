/*
 * Runs the start scene with a PlayerManager and an income-bonus screen to check when the bonus is
 * offered, what taking it costs and brings, and how it ends. Start writes a save, builds the world
 * from it and attaches counters to the manager's static events and to the screen; the tests then
 * click, step frames or advance the clock and compare the counters, the saver and the slot file.
 * Tests that go through a table rebuild the fixture by hand for each case, so the counters must be
 * reset there too.
 */
#include <gtest/gtest.h>

#include "GameManagerFixture.h"
#include "core/PlayerManager.h"
#include "core/ui/dialogs/IncomeBonusScreen.h"
#include "engine/save/RecordFields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace shopfloor::testing {
namespace {

// The start scene with the player manager and the income-bonus offer; the wall clock starts at
// 2026-06-01 12:00 UTC and moves with the frames.
class PlayerManagerTest : public GameManagerTest {
public:
    // The order matters: the save is written before the world that loads it is built, and
    // afterBuild runs when the game is ready but before shown offers are counted.
    void Start(int tutorialStep, int premium = 0, const std::function<void()>& afterBuild = {}) {
        WriteSave([&](engine::SaveDatabase& db) {
            db.Set("PlayerData", "Player", "GameRuns", 3);
            db.Set("PlayerData", "Player", "TutorialStep", tutorialStep);
            db.Set("PlayerData", "Player", "Premium", premium);
        });
        NewWorld([&](GameManager&) {
            players = world->CreateGameObject("PlayerManager")->AddComponent<PlayerManager>();
            // One second keeps the wait for the first offer inside the two seconds that
            // TheOfferCases steps.
            players->_incomeBonusTimeout = 1.0f;
            players->_premiumIncomeBoostCost = 20;
            engine::GameObject* go = engine::ui::CreateCanvas("IncomeBonus");
            auto* view = go->AddComponent<engine::ui::AnimatedView>();
            view->showDuration = 0.1f;
            view->hideDuration = 0.1f;
            view->startHidden = true;
            offer = go->AddComponent<IncomeBonusScreen>();
            offer->_premiumBonusCostText = engine::ui::CreateUIObject("Cost", go->transform())->AddComponent<engine::ui::Text>();
            ui->IncomeBonusScreen = offer;
            // The listeners are added while the scene is being set up, so the event raised at
            // start-up is counted as well.
            enabledToken = PlayerManager::IncomeBonusEnabled.Add([this] { ++enabled; });
            disabledToken = PlayerManager::IncomeBonusDisabled.Add([this] { ++disabled; });
        });
        SettleConsent();
        ASSERT_TRUE(StepUntilBuilt());
        if (afterBuild) {
            afterBuild();
        }
        // Added after afterBuild, so a Show() made there by a test case is not counted as an offer
        // from the manager.
        offer->OnShow.Add([this] { ++offersShown; });
    }
    void TearDown() override {
        // The events are static and their listeners capture this fixture, so they must be removed
        // before it goes away; otherwise a later event would call into a destroyed object.
        PlayerManager::IncomeBonusEnabled.Remove(enabledToken);
        PlayerManager::IncomeBonusDisabled.Remove(disabledToken);
        GameManagerTest::TearDown();
    }
    // Reads the bonus back from the newest slot file instead of the saver's memory. Without a
    // saved record the default databox is returned.
    IncomeBonusDatabox SavedOnDisk() const {
        const engine::SaveDatabase db = NewestSlot();
        IncomeBonusDatabox bonus;
        if (const auto* record = db.Get<engine::SaveRecord>("PlayerData", "Player", "INCOME_BONUS")) {
            engine::FromRecord(*record, bonus);
        }
        return bonus;
    }

    PlayerManager* players = nullptr;
    IncomeBonusScreen* offer = nullptr;
    int enabled = 0;
    int disabled = 0;
    int offersShown = 0;
    engine::Event<>::Token enabledToken = 0;
    engine::Event<>::Token disabledToken = 0;
};

TEST_F(PlayerManagerTest, TheOfferCases) {
    enum class Bonus { NeverTaken, EndedHoursAgo, Active };
    struct Case {
        const char* name;
        int tutorialStep;
        Bonus bonus;
        // Counted back from now, so a negative value puts the end in the future: -0.1 h ends 360 s
        // from now, which outlasts the 307 s the case runs.
        double hoursAgo;
        bool designing;
        bool alreadyVisible;
        // Offers made by the manager after 2 s, and after 305 s of play:
        int shownSoon;
        // A running total that includes shownSoon: 1 and 1 means that no second offer followed the
        // first.
        int shownLater;
    };
    const Case cases[] = {
        {"never taken, tutorial far enough", 25, Bonus::NeverTaken, 0, false, false, 1, 1},
        {"never taken, tutorial not far enough", 24, Bonus::NeverTaken, 0, false, false, 0, 0},
        {"never taken, in a designer house", 25, Bonus::NeverTaken, 0, true, false, 0, 0},
        {"never taken, the screen already up", 25, Bonus::NeverTaken, 0, false, true, 0, 0},
        {"ended 25 hours ago", 30, Bonus::EndedHoursAgo, 25, false, false, 0, 1},
        {"ended 23 hours ago", 30, Bonus::EndedHoursAgo, 23, false, false, 0, 0},
        {"still running", 30, Bonus::Active, -0.1, false, false, 0, 0},
        {"ended 25 hours ago, in a designer house", 30, Bonus::EndedHoursAgo, 25, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once for the whole test. Each case ends that state and
        // starts a fresh one, and the final TearDown is again left to gtest.
        TearDown();
        SetUp();
        enabled = disabled = offersShown = 0;
        Start(c.tutorialStep, 0, [&] {
            if (c.bonus != Bonus::NeverTaken) {
                saver->SetIncomeBonus(engine::Clock::UtcNow().AddSeconds(-c.hoursAgo * 3600.0), 5.0f);
            }
            DesignerJobManager::Instance()->whileDesigningHouse = c.designing;
            if (c.alreadyVisible) {
                offer->Show();
            }
        });
        world->StepSeconds(2.0, kStep);
        EXPECT_EQ(offersShown, c.shownSoon);
        // The coarser step keeps the long stretch to 1220 frames. The bonus that ended 25 hours
        // ago is offered in this stretch and not within the first two seconds.
        world->StepSeconds(305.0, 0.25f);
        EXPECT_EQ(offersShown, c.shownLater);
        if (c.alreadyVisible) {
            EXPECT_TRUE(offer->IsVisible());
        }
    }
}

TEST_F(PlayerManagerTest, TheFreeBonusRaisesIncomeByFivePercentForTenMinutesAndRunsOutOnce) {
    Start(30);
    EXPECT_EQ(disabled, 1); // no bonus at start-up
    EXPECT_EQ(enabled, 0);
    // Taken before the click, so that the end date can be measured from it: 600 s is the length of
    // the free bonus.
    const engine::DateTime taken = engine::Clock::UtcNow();
    offer->Show();
    offer->OnFreeBonusClicked();
    EXPECT_EQ(enabled, 1);
    EXPECT_FALSE(offer->IsVisible());
    EXPECT_TRUE(DesignEventSent("INCOME_BONUS_FREE"));
    const IncomeBonusDatabox bonus = players->GetIncomeBonusData();
    EXPECT_EQ(bonus.BonusPercentage, 5.0f);
    EXPECT_EQ(bonus.BonusEndDate.kind, engine::DateTimeKind::Utc);
    EXPECT_NEAR(bonus.BonusEndDate.SecondsSince(taken), 600.0, 0.05);
    EXPECT_EQ(PlayerManager::GetIncomeBonusPercentage(), 5.0f);
    EXPECT_TRUE(PlayerManager::IsBonusActive());
    // The percentage is 5, the multiplier a fraction: 5 / 100 = 0.05.
    EXPECT_FLOAT_EQ(PlayerManager::GetIncomeBonusMultiplier(), 0.05f);

    const float before = saver->GetDollars();
    manager->OnCheckoutCompleted(10.0f, 10.0f, 1, nullptr);
    // 10 dollars and 5 percent of them make 10.5.
    EXPECT_FLOAT_EQ(saver->GetDollars() - before, 10.5f);

    // The bonus runs out while the game runs: one event, in the first frame after the end.
    engine::Clock::Advance(599.0);
    // One second of the bonus is left, and the clock also moves with the frames, so these few
    // frames must stay below a second in total.
    world->StepFrames(5, kStep);
    EXPECT_EQ(disabled, 1);
    engine::Clock::Advance(1.0);
    world->StepFrames(1, kStep);
    EXPECT_EQ(disabled, 2);
    EXPECT_EQ(PlayerManager::GetIncomeBonusPercentage(), 0.0f);
    // More frames after the end show that the event belongs to the change and is not raised again
    // in each frame without a bonus.
    world->StepFrames(20, kStep);
    EXPECT_EQ(disabled, 2);
}

TEST_F(PlayerManagerTest, ThePremiumBonusIsSavedInTheSameWriteAsItsPriceOrNotTakenAtAll) {
    struct Case {
        const char* name;
        int premium;
        bool taken;
    };
    const Case cases[] = {
        {"enough premium", 25, true},
        {"exactly the price", 20, true},
        {"too little premium", 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        enabled = disabled = offersShown = 0;
        Start(30, c.premium);
        offer->Show();
        world->StepFrames(2, kStep);
        // The price text comes from _premiumIncomeBoostCost, which Start set to 20.
        EXPECT_EQ(offer->_premiumBonusCostText->text, "<sprite index=1> 20");
        offer->OnPremiumBonusClicked();
        // A balance equal to the price is enough: 25 leaves 5, 20 leaves 0, and 19 stays 19
        // because the bonus is refused.
        EXPECT_EQ(saver->GetPremium(), c.taken ? c.premium - 20 : c.premium);
        EXPECT_EQ(PlayerManager::GetIncomeBonusPercentage(), c.taken ? 10.0f : 0.0f);
        // A refused click leaves the screen up, so the player still sees the offer.
        EXPECT_EQ(offer->IsVisible(), !c.taken);
        EXPECT_EQ(enabled, c.taken ? 1 : 0);
        EXPECT_EQ(DesignEventSent("INCOME_BONUS_PREMIUM"), c.taken);
        // What the slot file holds right after the click, with no further save.
        const engine::SaveDatabase disk = NewestSlot();
        // Price and bonus must both be in this one slot. If they were saved separately, a game
        // closed in between could lose the premium without the bonus, or keep both.
        EXPECT_EQ(IntIn(disk, "Premium"), c.taken ? c.premium - 20 : c.premium);
        const IncomeBonusDatabox onDisk = SavedOnDisk();
        EXPECT_EQ(onDisk.BonusPercentage, c.taken ? 10.0f : 0.0f);
        if (c.taken) {
            // No frame has run since the click, so the full 900 s of the premium bonus are still
            // ahead.
            EXPECT_NEAR(onDisk.BonusEndDate.SecondsSince(engine::Clock::UtcNow()), 900.0, 0.05);
        }
    }
}

TEST_F(PlayerManagerTest, AtStartUpTheSavedBonusRaisesEnabledOrDisabledOnce) {
    struct Case {
        const char* name;
        double endsInSeconds;
        int enabled;
        int disabled;
    };
    const Case cases[] = {
        {"still running", 300, 1, 0},
        {"ran out while the game was closed", -60, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        enabled = disabled = 0;
        // The record is written by a first run, then the game starts again.
        Start(30);
        saver->SetIncomeBonus(engine::Clock::UtcNow().AddSeconds(c.endsInSeconds), 10.0f);
        saver->SaveData();
        // Drops the events of the first run, so the counts below come from the second start alone.
        enabled = disabled = 0;
        // The second world has no offer screen. The listeners from Start still count here, because
        // they hang on the static events and not on the old manager.
        NewWorld([&](GameManager&) {
            players = world->CreateGameObject("PlayerManager")->AddComponent<PlayerManager>();
        });
        SettleConsent();
        ASSERT_TRUE(StepUntilBuilt());
        // Extra frames after the build would reveal an event raised a second time.
        world->StepFrames(10, kStep);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(disabled, c.disabled);
    }
}

TEST_F(PlayerManagerTest, BuyChecksAndTheTimeoutShortcut) {
    Start(10, 7);
    // The flag picks the currency: true checks premium (7 in this save), false checks dollars.
    // Having exactly the price is enough in both.
    EXPECT_TRUE(players->CheckIfPlayerCanBuy(7, true));
    EXPECT_FALSE(players->CheckIfPlayerCanBuy(8, true));
    EXPECT_EQ(players->CheckIfPlayerCanBuy(saver->GetDollars(), false), true);
    EXPECT_FALSE(players->CheckIfPlayerCanBuy(saver->GetDollars() + 1, false));
    players->SpeedUpTimeout();
    EXPECT_EQ(players->_currentIncomeBonusTimeout, 1.0f);
    EXPECT_EQ(players->GetPremiumIncomeBoostCost(), 20);
}

} // namespace
} // namespace shopfloor::testing
