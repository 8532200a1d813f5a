/*
 * Checks how the quest manager restores, advances, completes and picks quests, and what it leaves
 * in the saved record. A test writes a record with SaveRecord, calls Init to read it, then drives
 * the manager and compares the saver's data, or the save file itself, with what it expects. The
 * saver is shared by the fixture, the manager and the rewards, so the record must be in place
 * before Init.
 */
#include "tests/services/GameWorldFixture.h"

#include <set>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/save/RecordFields.h"
#include "engine/save/SaveDatabase.h"
#include "tutorial/QuestBase.h"
#include "tutorial/QuestsManager.h"

namespace shopfloor::testing {
namespace {

using tutorial::QuestBase;
using tutorial::QuestsManager;

// Supplies three quests in the fixed order serve, earn, sell, each paying 4 premium. Their goal is
// left at its default, which is 20 as the description "0/20" in the last test shows; the progress
// numbers of the tests are chosen around it.
class QuestsTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        LoadSavedGame();
        // The money interface only; its start-up stays off.
        engine::GameObject* gameObject = world->CreateGameObject("GameManager");
        // The order matters: the component is added while its object is inactive and is disabled
        // before the object becomes active, so activation finds it already switched off.
        gameObject->SetActive(false);
        gameObject->AddComponent<GameManager>()->checkoutsForLevel = {10, 20};
        gameObject->GetComponent<GameManager>()->SetEnabled(false);
        gameObject->SetActive(true);

        quests = world->CreateGameObject("Quests")->AddComponent<QuestsManager>();
        for (const char* id : {"serve", "earn", "sell"}) {
            QuestBase* quest = world->CreateGameObject(id, quests->transform())->AddComponent<QuestBase>();
            quest->Id = id;
            quest->SetDescriptionKey(std::string("QUEST_") + id);
            quest->RewardType = QuestBase::PriceType::Premium;
            quest->RewardValue = 4;
            quests->allQuests.push_back(quest);
        }
    }

    // Replaces the whole record, so a test states all three fields and inherits nothing from an
    // earlier one.
    void SaveRecord(const std::string& active, float progress, const std::string& last) {
        QuestDatabox record;
        record.ActiveQuestId = active;
        record.QuestProgress = progress;
        record.LastCompletedQuestId = last;
        saver->SetQuestsData(record);
    }

    QuestsManager* quests = nullptr;
};

TEST_F(QuestsTest, InitRestoresTheSavedActiveQuestWithItsProgress) {
    SaveRecord("earn", 12.0f, "");
    engine::LogCapture log;
    quests->Init();
    ASSERT_TRUE(quests->activeQuest);
    EXPECT_EQ(quests->activeQuest->Id, "earn");
    EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), 12.0f);
    EXPECT_TRUE(log.Contains("ACTIVE QUEST: earn"));

    // The day clock's hook only logs.
    GameTimeManager::DayBegin.Raise();
    GameTimeManager::DayInHalf.Raise();
    EXPECT_EQ(log.Count("TRY ACTIVE NEW RANDOM QUEST"), 2);
    // The day events belong to the class and outlive the manager, so a handler left behind would
    // be called on a destroyed object. A count that stays at 2 after the third raise shows that it
    // was taken off.
    world->Destroy(quests->gameObject());
    world->Step(0.02f);
    GameTimeManager::DayBegin.Raise();
    EXPECT_EQ(log.Count("TRY ACTIVE NEW RANDOM QUEST"), 2) << "unsubscribed with the manager";
}

TEST_F(QuestsTest, AnUnknownSavedQuestActivatesNothingAndKeepsTheRecord) {
    SaveRecord("gone", 3.0f, "");
    quests->Init();
    EXPECT_FALSE(quests->activeQuest);
    // The unknown id must not be overwritten at start-up, or the player's progress on that quest
    // would be lost even if the quest returned.
    EXPECT_EQ(saver->GetQuestsData().ActiveQuestId, "gone");
}

// Progress belongs to the running quest: with none (a saved id no quest has) the record stays
// as it was saved, so the quest's progress is there should it come back.
TEST_F(QuestsTest, ProgressCountsOnlyWhileAQuestIsActive) {
    SaveRecord("gone", 3.5f, "earn");
    quests->Init();
    // Counted by mistake, these 5 would turn the saved 3.5 into 8.5.
    quests->IncreaseActiveQuestProgress(5.0f);
    const QuestDatabox record = saver->GetQuestsData();
    EXPECT_EQ(record.ActiveQuestId, "gone");
    EXPECT_FLOAT_EQ(record.QuestProgress, 3.5f);
    EXPECT_EQ(record.LastCompletedQuestId, "earn");
}

// Progress 2 is far from the goal of 20, so it is the testing call that completes the quest. The
// second call finds no active quest and must not pay again.
TEST_F(QuestsTest, CompletingForTestingPaysAndClosesTheRecordLikeTheGoal) {
    SaveRecord("serve", 2.0f, "");
    quests->Init();
    const int premium = saver->GetPremium();
    quests->CompleteActiveQuestForTesting();
    EXPECT_FALSE(quests->activeQuest);
    EXPECT_EQ(saver->GetPremium(), premium + 4);
    const QuestDatabox record = saver->GetQuestsData();
    EXPECT_EQ(record.ActiveQuestId, "");
    EXPECT_EQ(record.LastCompletedQuestId, "serve");
    EXPECT_FLOAT_EQ(record.QuestProgress, 0.0f);
    quests->CompleteActiveQuestForTesting();
    EXPECT_EQ(saver->GetPremium(), premium + 4);
}

TEST_F(QuestsTest, ProgressPastTheGoalCompletesAndPaysOnce) {
    SaveRecord("earn", 15.0f, "");
    quests->Init();
    const int premium = saver->GetPremium();
    // 15 + 7 = 22 passes the goal of 20. The surplus of 2 is not carried over: the record's
    // progress goes back to 0.
    quests->IncreaseActiveQuestProgress(7.0f);

    EXPECT_FALSE(quests->activeQuest);
    EXPECT_EQ(saver->GetPremium(), premium + 4);
    const QuestDatabox record = saver->GetQuestsData();
    EXPECT_EQ(record.ActiveQuestId, "");
    EXPECT_EQ(record.LastCompletedQuestId, "earn");
    EXPECT_FLOAT_EQ(record.QuestProgress, 0.0f);
    // 30 would pass the goal by itself, so a quest still running would be paid a second time here.
    quests->IncreaseActiveQuestProgress(30.0f);
    EXPECT_EQ(saver->GetPremium(), premium + 4);
}

// The reward is saved at once; that file must already hold the closed record, or a restart
// before the next save would find the quest active at its goal and pay it a second time.
TEST_F(QuestsTest, TheSaveOfTheRewardHoldsTheClosedRecord) {
    // Both kinds of reward are tried because each goes through a different balance, and either one
    // could be saved before the record is closed.
    for (const QuestBase::PriceType type : {QuestBase::PriceType::Premium, QuestBase::PriceType::Money}) {
        for (const auto& quest : quests->allQuests) {
            quest->RewardType = type;
        }
        // Written anew in each round, since the first round closes the record with "earn" as the
        // last completed quest. Starting from "sell" makes the later check for "earn" prove a
        // change.
        SaveRecord("earn", 15.0f, "sell");
        quests->Init();
        const int premium = saver->GetPremium();
        const float dollars = saver->GetDollars();
        // The slot index is noted before the reward; a different index afterwards tells that a
        // save was written, and where.
        const int slot = DataSaver::GetLastSaveIndex();
        quests->IncreaseActiveQuestProgress(7.0f);

        ASSERT_NE(DataSaver::GetLastSaveIndex(), slot) << "the reward was saved";
        // The file is read back on its own instead of asking the saver, whose memory could already
        // hold the closed record while the file does not.
        engine::SaveDatabase file;
        ASSERT_TRUE(file.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex())));
        const int32_t* filePremium = file.Get<int32_t>("PlayerData", "Player", "Premium");
        const float* fileDollars = file.Get<float>("PlayerData", "Player", "Dollars");
        ASSERT_TRUE(filePremium && fileDollars);
        const bool premiumReward = type == QuestBase::PriceType::Premium;
        // One balance grows by 4 and the other stays as it was: a premium reward leaves the
        // dollars alone, and a money reward the premium.
        EXPECT_EQ(*filePremium, premium + (premiumReward ? 4 : 0));
        EXPECT_FLOAT_EQ(*fileDollars, dollars + (premiumReward ? 0.0f : 4.0f));
        const engine::SaveRecord* stored = file.Get<engine::SaveRecord>("PlayerData", "Player", "QUESTS");
        ASSERT_TRUE(stored);
        const auto record = engine::FromRecordOrDefault<QuestDatabox>(*stored);
        EXPECT_EQ(record.ActiveQuestId, "") << static_cast<int>(type);
        EXPECT_EQ(record.LastCompletedQuestId, "earn");
        EXPECT_FLOAT_EQ(record.QuestProgress, 0.0f);
    }
}

TEST_F(QuestsTest, TheQuestCompletedLastIsPickedOnlyWhenItIsTheOnlyOne) {
    SaveRecord("", 0.0f, "earn");
    // The fixed seed makes the hundred draws the same on each run. With "earn" completed last,
    // both other quests must turn up and "earn" must not.
    engine::Random::InitState(3);
    std::set<std::string> picked;
    for (int i = 0; i < 100; ++i) {
        picked.insert(quests->GetRandomQuest()->Id);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"serve", "sell"}));

    // Reduced to "earn" alone, the list leaves no other choice, so the rule against repeating the
    // last quest has to give way instead of yielding nothing.
    quests->allQuests = {quests->allQuests[1]};
    EXPECT_EQ(quests->GetRandomQuest()->Id, "earn");
    // Activating also stores the picked id in the record and starts the progress at 0 of 20, which
    // the description shows.
    quests->ActiveNewRandomQuest();
    EXPECT_EQ(saver->GetQuestsData().ActiveQuestId, "earn");
    EXPECT_EQ(quests->activeQuest->GetDesctiption(), quests->activeQuest->DescriptionKey() + ": 0/20");
}

} // namespace
} // namespace shopfloor::testing
