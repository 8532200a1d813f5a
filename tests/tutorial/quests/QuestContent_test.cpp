/*
 * Loads the start scene from the real content folder and checks the quests its manager lists,
 * without playing any of them. The first pass over the list checks each quest's data and gathers
 * the concrete types and ids; the second repeats the text lookup for every available locale.
 * Scene, resources and content root are set up and released around the test by the fixture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "core/LocalizationManager.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Screen.h"
#include "tests/support/GameFolders.h"
#include "tutorial/QuestBase.h"
#include "tutorial/QuestsManager.h"
#include "tutorial/quests/CheckoutClientsQuest.h"
#include "tutorial/quests/EarnMoneyQuest.h"
#include "tutorial/quests/IncreaseStoreLevelQuest.h"
#include "tutorial/quests/OrderProductsQuest.h"
#include "tutorial/quests/SellProductsQuest.h"

namespace shopfloor::testing {
namespace {

using tutorial::QuestBase;

// The shipped start scene as the executable loads it.
class QuestContentTest : public ::testing::Test {
protected:
    // The content root must be set before the scene is loaded, since the load reads from it. A
    // failed load is fatal here, so the test body doesn't run without a scene.
    void SetUp() override {
        engine::Screen::Reset();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    }
    // Resources and the content root are reached through static calls, so they are put back here
    // to keep them from leaking into later tests. This runs before the fixture's members are
    // destroyed.
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::ContentRoot::Set("");
    }

    // Members are destroyed in reverse order, so the world goes first, while the folders object
    // still exists.
    GameFolders folders{"quest-content"};
    engine::World world;
};

// Every kind is offered once, under its own id, with a goal and a reward worth having, and a
// text in every language the game ships.
TEST_F(QuestContentTest, TheStartSceneListsOneQuestOfEachKindWithItsTextInEveryLanguage) {
    tutorial::QuestsManager* quests = tutorial::QuestsManager::Instance();
    ASSERT_NE(quests, nullptr);
    std::set<std::string> kinds;
    std::set<std::string> ids;
    for (const auto& quest : quests->allQuests) {
        ASSERT_TRUE(quest);
        SCOPED_TRACE(quest->Id);
        // typeid applied to a reference to a polymorphic object gives the derived class, which is
        // what tells the kinds apart; on the handle it would name the handle's type.
        const QuestBase& kind = *quest.Get();
        kinds.insert(typeid(kind).name());
        // insert reports false in second when the id is already in the set, so a duplicate fails
        // at the quest that repeats it.
        EXPECT_TRUE(ids.insert(quest->Id).second) << "ids tell the saved record's quest apart";
        EXPECT_FALSE(quest->Id.empty());
        EXPECT_GT(quest->requiredProgress, 0.0f);
        EXPECT_GT(quest->RewardValue, 0);
        EXPECT_FALSE(quest->TutorialObjective);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: "MY_QUEST_A" would fail.
        EXPECT_EQ(quest->DescriptionKey().rfind("QUEST_", 0), 0u) << quest->DescriptionKey();
    }
    // Comparing whole sets catches a missing kind as well as an unexpected one.
    EXPECT_EQ(kinds, (std::set<std::string>{typeid(tutorial::CheckoutClientsQuest).name(),
                                            typeid(tutorial::EarnMoneyQuest).name(),
                                            typeid(tutorial::SellProductsQuest).name(),
                                            typeid(tutorial::OrderProductsQuest).name(),
                                            typeid(tutorial::IncreaseStoreLevelQuest).name()}));

    engine::Localization& localization = engine::Localization::Current();
    // Also guards the loop below, which would pass without checking anything if no locale were
    // available.
    ASSERT_GE(localization.AvailableLocales().size(), 3u);
    for (int i = 0; i < static_cast<int>(localization.AvailableLocales().size()); ++i) {
        ASSERT_TRUE(localization.SetSelectedLocale(i));
        for (const auto& quest : quests->allQuests) {
            // The lookup uses the locale selected just above, so it has to be repeated for each
            // one.
            const std::string text = LocalizationManager::GetLocalizedString(quest->DescriptionKey());
            EXPECT_FALSE(text.empty()) << quest->DescriptionKey() << " in locale " << i;
            // Getting the key itself back counts as a missing translation, which the check for
            // empty text would let through.
            EXPECT_NE(text, quest->DescriptionKey()) << "locale " << i;
        }
    }
}

} // namespace
} // namespace shopfloor::testing
