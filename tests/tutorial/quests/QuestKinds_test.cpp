#include "tests/tutorial/quests/QuestKindsFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/RecordFields.h"
#include "engine/save/SaveDatabase.h"
#include "tutorial/quests/CheckoutClientsQuest.h"
#include "tutorial/quests/EarnMoneyQuest.h"
#include "tutorial/quests/IncreaseStoreLevelQuest.h"
#include "tutorial/quests/OrderProductsQuest.h"
#include "tutorial/quests/SellProductsQuest.h"

namespace shopfloor::testing {
namespace {

using tutorial::QuestBase;

struct KindCase {
    const char* kind;
    std::function<QuestBase*(engine::GameObject*, tutorial::QuestsManager&)> add;
    // One event of the game that this kind counts.
    std::function<void(QuestGameTest&)> event;
    // What one such event adds.
    float perEvent;
    // Kinds with the same event name count the same event.
    const char* eventName;
};

template <class T>
std::function<QuestBase*(engine::GameObject*, tutorial::QuestsManager&)> Kind(float required) {
    return [required](engine::GameObject* parent, tutorial::QuestsManager& quests) -> QuestBase* {
        return QuestGameTest::AddQuest<T>(parent, quests, "quest", required, 7);
    };
}

std::vector<KindCase> Kinds() {
    auto sale = [](QuestGameTest& t) { t.Checkout(5.0f, 2); };
    return {
        {"CheckoutClientsQuest", Kind<tutorial::CheckoutClientsQuest>(2.5f), sale, 1.0f, "sale"},
        {"EarnMoneyQuest", Kind<tutorial::EarnMoneyQuest>(12.5f), sale, 5.0f, "sale"},
        {"SellProductsQuest", Kind<tutorial::SellProductsQuest>(5.0f), sale, 2.0f, "sale"},
        {"OrderProductsQuest", Kind<tutorial::OrderProductsQuest>(5.0f), [](QuestGameTest& t) { t.ConfirmOrder(2); },
         2.0f, "order"},
        {"IncreaseStoreLevelQuest", Kind<tutorial::IncreaseStoreLevelQuest>(2.5f),
         [](QuestGameTest& t) { t.manager->HackStoreLevel(); }, 1.0f, "level"},
    };
}

class QuestKindsTest : public QuestGameTest {};

// Each kind counts its own event, keeps its progress across a restart of the game, completes on
// the event that reaches the goal and pays once; the payment and the closed record survive the
// next restart, and later events pay nothing more.
TEST_F(QuestKindsTest, EachKindCompletesByItsEventAcrossARestartAndPaysOnce) {
    for (const KindCase& c : Kinds()) {
        SCOPED_TRACE(c.kind);
        WriteSave([](engine::SaveDatabase&) {});
        QuestBase* quest = nullptr;
        const auto make = [&](engine::GameObject* parent, tutorial::QuestsManager& q) { quest = c.add(parent, q); };
        ASSERT_TRUE(Launch(make));
        quests->StartNewQuest(quest);
        c.event(*this);
        EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), c.perEvent);
        EXPECT_FALSE(quest->IsCompleted());
        saver->SaveData();

        ASSERT_TRUE(Launch(make));
        ASSERT_TRUE(quests->activeQuest) << "restored by the game's start-up";
        EXPECT_EQ(quests->activeQuest.Get(), quest);
        EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), c.perEvent);
        const int premium = saver->GetPremium();
        c.event(*this);
        EXPECT_TRUE(quests->activeQuest) << "2 events are short of the goal";
        EXPECT_EQ(saver->GetPremium(), premium);
        c.event(*this);
        EXPECT_FALSE(quests->activeQuest);
        EXPECT_EQ(saver->GetPremium(), premium + 7);
        c.event(*this);
        EXPECT_EQ(saver->GetPremium(), premium + 7) << "a completed quest counts no more";
        EXPECT_FLOAT_EQ(Record().QuestProgress, 0.0f);

        ASSERT_TRUE(Launch(make));
        EXPECT_FALSE(quests->activeQuest);
        EXPECT_EQ(saver->GetPremium(), premium + 7);
        EXPECT_EQ(Record().ActiveQuestId, "");
        EXPECT_EQ(Record().LastCompletedQuestId, "quest");
        c.event(*this);
        EXPECT_EQ(saver->GetPremium(), premium + 7);
    }
}

// A quest counts only its own event: what the other kinds count leaves it where it was.
TEST_F(QuestKindsTest, AQuestCountsOnlyItsOwnEvent) {
    const std::vector<KindCase> kinds = Kinds();
    for (const KindCase& c : kinds) {
        SCOPED_TRACE(c.kind);
        WriteSave([](engine::SaveDatabase&) {});
        QuestBase* quest = nullptr;
        ASSERT_TRUE(Launch([&](engine::GameObject* parent, tutorial::QuestsManager& q) { quest = c.add(parent, q); }));
        quests->StartNewQuest(quest);
        float expected = 0.0f;
        // Each event once: the sale, the order, the level.
        for (const size_t i : {size_t{0}, size_t{3}, size_t{4}}) {
            kinds[i].event(*this);
            if (std::string(kinds[i].eventName) == c.eventName) {
                expected += c.perEvent;
            }
            ASSERT_TRUE(quests->activeQuest) << kinds[i].eventName;
            EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), expected) << "after " << kinds[i].eventName;
        }
    }
}

// A sale that gave back more change than it took in reached the earned-money listeners as a
// loss; the quest's progress only grows, by fractions of a dollar too, and keeps them saved.
TEST_F(QuestKindsTest, AnEarnMoneyQuestIgnoresALoss) {
    WriteSave([](engine::SaveDatabase&) {});
    QuestBase* quest = nullptr;
    const auto make = [&](engine::GameObject* parent, tutorial::QuestsManager& q) {
        quest = AddQuest<tutorial::EarnMoneyQuest>(parent, q, "earn", 20.0f, 3);
    };
    ASSERT_TRUE(Launch(make));
    quests->StartNewQuest(quest);
    Checkout(6.0f, 1);
    manager->OnCheckoutCompleted(2.0f, -3.0f, 1, nullptr);
    EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), 6.0f);
    // A fraction of a dollar counts as it is: the progress is no whole number.
    Checkout(0.25f, 1);
    EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), 6.25f);
    saver->SaveData();
    ASSERT_TRUE(Launch(make));
    ASSERT_TRUE(quests->activeQuest);
    EXPECT_FLOAT_EQ(quests->GetActiveQuestProgress(), 6.25f) << "the saved progress keeps its fraction";
}

// A quest that goes away while it is active leaves nothing on the game's events.
TEST_F(QuestKindsTest, ADestroyedActiveQuestLeavesTheEventsItListenedTo) {
    WriteSave([](engine::SaveDatabase&) {});
    QuestBase* checkout = nullptr;
    QuestBase* level = nullptr;
    ASSERT_TRUE(Launch([&](engine::GameObject* parent, tutorial::QuestsManager& q) {
        checkout = AddQuest<tutorial::CheckoutClientsQuest>(parent, q, "serve", 20.0f, 3);
        level = AddQuest<tutorial::IncreaseStoreLevelQuest>(parent, q, "level", 20.0f, 3);
    }));
    const size_t checkoutListeners = manager->OnCheckoutDone.Count();
    const size_t levelListeners = GameManager::StoreLevelChanged.Count();
    quests->StartNewQuest(checkout);
    EXPECT_EQ(manager->OnCheckoutDone.Count(), checkoutListeners + 1);
    world->Destroy(checkout->gameObject());
    world->Step(kStep);
    quests->StartNewQuest(level);
    EXPECT_EQ(GameManager::StoreLevelChanged.Count(), levelListeners + 1);
    world->Destroy(level->gameObject());
    world->Step(kStep);
    EXPECT_EQ(manager->OnCheckoutDone.Count(), checkoutListeners);
    EXPECT_EQ(GameManager::StoreLevelChanged.Count(), levelListeners);
    // The events still run, with no dead quest to call.
    Checkout(5.0f, 1);
    manager->HackStoreLevel();
}

} // namespace
} // namespace shopfloor::testing
