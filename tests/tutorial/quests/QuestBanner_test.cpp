/*
 * Plays quests in a launched game and compares the banner, the saved record and the premium
 * balance with what the quest manager does. A test writes a save, launches with its own quests and
 * then starts one directly or lets the day clock do it. Checkouts feed the active quest's
 * progress, which reaches the banner text and the record. Completion clears the active quest, pays
 * the reward and leaves the banner up for a short while. Tests that loop write a new save and
 * launch again on every pass, so no quest state carries over.
 */
#include "tests/tutorial/quests/QuestKindsFixture.h"

#include <string>

#include "core/GameTimeManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/save/SaveDatabase.h"
#include "tutorial/quests/CheckoutClientsQuest.h"
#include "tutorial/quests/EarnMoneyQuest.h"
#include "tutorial/quests/IncreaseStoreLevelQuest.h"

namespace shopfloor::testing {
namespace {

using tutorial::QuestBase;

class QuestBannerTest : public QuestGameTest {
protected:
    std::string BannerText() const { return banner->ContentText->text; }
    // Expected texts go through the same localization lookup by key, so the tests don't depend on
    // the wording of a translation.
    static std::string Text(const char* key) { return LocalizationManager::GetLocalizedString(key); }
};

// The sale that carries the quest past its goal shows the whole progress on the banner as it
// turns to the completed look; the reward is paid once and the banner goes 2 s later.
TEST_F(QuestBannerTest, TheCompletingSaleShowsItsProgressPastTheGoalThenTheCompletedLook) {
    WriteSave([](engine::SaveDatabase&) {});
    QuestBase* quest = nullptr;
    // The quest is created inside the launch callback and caught by reference, so the pointer is
    // usable only after Launch has returned.
    ASSERT_TRUE(Launch([&](engine::GameObject* parent, tutorial::QuestsManager& q) {
        quest = AddQuest<tutorial::EarnMoneyQuest>(parent, q, "earn", 20.0f, 6, "QUEST_EARN_MONEY");
    }));
    quests->StartNewQuest(quest);
    EXPECT_EQ(BannerText(), Text("QUEST_EARN_MONEY") + ": 0/20");
    // The result of RewardLine is dereferenced, so a premium reward of 6 has to produce a line at
    // all.
    EXPECT_EQ(banner->RewardText->text, *QuestMessageScreen::RewardLine(QuestBase::PriceType::Premium, 6));
    EXPECT_TRUE(banner->IsVisible());
    Checkout(15.0f, 3);
    EXPECT_EQ(BannerText(), Text("QUEST_EARN_MONEY") + ": 15/20");
    EXPECT_FLOAT_EQ(banner->activeQuestGroup->alpha, 1.0f);

    // Read just before the completing sale, so the difference of 6 afterwards is the reward alone.
    const int premium = saver->GetPremium();
    Checkout(7.0f, 1);
    // 15 + 7 = 22, shown as it is and not cut back to the goal of 20. No frame is stepped before
    // the alpha checks, so the switch of look is immediate.
    EXPECT_EQ(BannerText(), Text("QUEST_EARN_MONEY") + ": 22/20");
    EXPECT_FLOAT_EQ(banner->activeQuestGroup->alpha, 0.0f);
    EXPECT_FLOAT_EQ(banner->completedQuestGroup->alpha, 1.0f);
    EXPECT_EQ(saver->GetPremium(), premium + 6);
    EXPECT_FALSE(quests->activeQuest);

    // The step counts are truncated to whole frames. About 1.8 s falls inside the two seconds and
    // the further 0.6 s brings the total to about 2.4 s, clear of the limit on both sides.
    world->StepFrames(static_cast<int>(1.8f / kStep), kStep);
    EXPECT_TRUE(banner->IsVisible()) << "the completed look stays 2 s";
    world->StepFrames(static_cast<int>(0.6f / kStep), kStep);
    EXPECT_FALSE(banner->IsVisible());
    // A sale larger than the whole goal, made with no active quest, must neither pay again nor
    // bring the banner back.
    Checkout(30.0f, 1);
    EXPECT_EQ(saver->GetPremium(), premium + 6);
    EXPECT_FALSE(banner->IsVisible()) << "no quest, no banner";
}

// The store level is its own counter on the HUD: the banner names the goal without progress.
TEST_F(QuestBannerTest, TheLevelQuestShowsItsTextWithoutProgress) {
    WriteSave([](engine::SaveDatabase&) {});
    QuestBase* quest = nullptr;
    ASSERT_TRUE(Launch([&](engine::GameObject* parent, tutorial::QuestsManager& q) {
        quest = AddQuest<tutorial::IncreaseStoreLevelQuest>(parent, q, "level", 2.0f, 5, "QUEST_STORE_LEVEL");
    }));
    quests->StartNewQuest(quest);
    EXPECT_EQ(BannerText(), Text("QUEST_STORE_LEVEL"));
    // The level rises while the quest is active and the progress reads 1, yet the banner text must
    // stay the bare description.
    manager->HackStoreLevel();
    EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), 1.0f);
    EXPECT_EQ(BannerText(), Text("QUEST_STORE_LEVEL"));
}

// A new quest starts on the day clock (each day's beginning and its middle) only when none is
// running, the lesson is over and a quest was done before (the lesson's end starts the first);
// the log line comes every time.
TEST_F(QuestBannerTest, TheDayClockStartsTheNextQuestOnlyWhenNoneRunsAndTheLessonIsOver) {
    // A tutorialSteps of 0 means the lesson is already over at launch; the case with 2 steps still
    // has it running.
    struct Case {
        const char* name;
        int tutorialSteps;
        bool doneBefore;
        bool questRunning;
        bool starts;
    };
    // The first row meets every condition, and each later row breaks exactly one of them, so a
    // failure points to the condition concerned.
    const Case cases[] = {
        {"lesson over, a quest done before", 0, true, false, true},
        {"lesson over, never a quest", 0, false, false, false},
        {"lesson over, a quest running", 0, true, true, false},
        {"lesson still going", 2, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSave([](engine::SaveDatabase&) {});
        QuestBase* serve = nullptr;
        QuestBase* earn = nullptr;
        ASSERT_TRUE(Launch(
            [&](engine::GameObject* parent, tutorial::QuestsManager& q) {
                serve = AddQuest<tutorial::CheckoutClientsQuest>(parent, q, "serve", 20.0f, 2);
                earn = AddQuest<tutorial::EarnMoneyQuest>(parent, q, "earn", 20.0f, 2);
            },
            c.tutorialSteps));
        EXPECT_FALSE(quests->activeQuest) << "nothing starts with the game";
        // Start and completion are called directly, which gives the game a finished quest without
        // using the day clock under test.
        if (c.doneBefore) {
            quests->StartNewQuest(serve);
            quests->CompleteActiveQuestForTesting();
            ASSERT_FALSE(quests->activeQuest);
        }
        // The sale gives the running quest a progress of 4, so a restart by the clock would show
        // up as 0.
        if (c.questRunning) {
            quests->StartNewQuest(earn);
            Checkout(4.0f, 1);
        }
        // Capture begins after the setup above, so quests started there aren't counted among the
        // log lines.
        engine::LogCapture log;
        // Both triggers of one day are fired: the new day and its middle. That is why two attempts
        // are expected in every case, whether or not a quest starts.
        clock->HandleNextDay();
        GameTimeManager::DayInHalf.Raise();
        EXPECT_EQ(log.Count("TRY ACTIVE NEW RANDOM QUEST"), 2);
        if (c.starts) {
            ASSERT_TRUE(quests->activeQuest);
            EXPECT_EQ(log.Count("ACTIVE QUEST: "), 1) << "one start; the second call finds it running";
            EXPECT_EQ(Record().ActiveQuestId, quests->activeQuest->Id);
            EXPECT_FLOAT_EQ(Record().QuestProgress, 0.0f);
            EXPECT_TRUE(banner->IsVisible());
        } else if (c.questRunning) {
            EXPECT_EQ(quests->activeQuest.Get(), earn);
            EXPECT_FLOAT_EQ(Record().QuestProgress, 4.0f) << "the running quest keeps its progress";
        } else {
            EXPECT_FALSE(quests->activeQuest);
            // In the case with the lesson still going, a quest was completed earlier, so this also
            // shows that completion empties the recorded id.
            EXPECT_EQ(Record().ActiveQuestId, "");
        }
    }
}

// After a completion the next start picks another quest than the one just done.
TEST_F(QuestBannerTest, TheQuestAfterACompletionIsAnotherOne) {
    // A fixed seed makes the picks repeatable. It is set once, outside the loop, so the test
    // itself doesn't restart the sequence on each run.
    engine::Random::InitState(11);
    for (int run = 0; run < 3; ++run) {
        WriteSave([](engine::SaveDatabase&) {});
        QuestBase* serve = nullptr;
        ASSERT_TRUE(Launch([&](engine::GameObject* parent, tutorial::QuestsManager& q) {
            // With a goal of 1, a single checkout completes this quest, whatever the amount paid.
            // The other two remain as candidates, so the pick is still a real choice.
            serve = AddQuest<tutorial::CheckoutClientsQuest>(parent, q, "serve", 1.0f, 2);
            AddQuest<tutorial::EarnMoneyQuest>(parent, q, "earn", 20.0f, 2);
            AddQuest<tutorial::IncreaseStoreLevelQuest>(parent, q, "level", 20.0f, 2);
        }));
        quests->StartNewQuest(serve);
        Checkout(4.0f, 1);
        ASSERT_FALSE(quests->activeQuest);
        quests->TryActiveNewRandomQuest();
        ASSERT_TRUE(quests->activeQuest);
        EXPECT_NE(quests->activeQuest->Id, "serve");
    }
}

} // namespace
} // namespace shopfloor::testing
