#pragma once
#include <functional>
#include <string>

#include "core/LocalizationManager.h"
#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/StoreCart.h"
#include "core/ui/dialogs/QuestMessageScreen.h"
#include "engine/platform/Files.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "people/orders/OrdersManager.h"
#include "tests/core/GameManagerFixture.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/QuestBase.h"
#include "tutorial/QuestsManager.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {

// The game's start-up managers over a data folder on disk, with the delivery queue, the quest
// banner on the HUD and the quests the test adds under the quest manager; each Launch is a new
// start of the game over the same folder, so the quest comes back through the game's own restore.
class QuestGameTest : public GameManagerTest {
public:
    using MakeQuests = std::function<void(engine::GameObject* parent, tutorial::QuestsManager& quests)>;

    void TearDown() override {
        CatalogueLinks::Clear();
        GameManagerTest::TearDown();
    }

    // Starts the game; tutorialSteps > 0 gives the lesson that many (never completing) steps.
    ::testing::AssertionResult Launch(const MakeQuests& make, int tutorialSteps = 0) {
        engine::Files::WaitForWrites();
        NewWorld([&](GameManager&) {
            world->CreateGameObject("OrdersManager")->AddComponent<OrdersManager>();
            engine::GameObject* questsObject = engine::GameObject::Find("QuestsManager");
            quests = questsObject->GetComponent<tutorial::QuestsManager>();
            make(questsObject, *quests);
            auto* lesson = engine::GameObject::Find("TutorialManager")->GetComponent<tutorial::TutorialManager>();
            for (int i = 0; i < tutorialSteps; ++i) {
                engine::GameObject* step = world->CreateGameObject("Step" + std::to_string(i), lesson->transform());
                lesson->PlayerObjectives.push_back(step->AddComponent<tutorial::PlayerObjective>());
            }
            MakeBanner();
        });
        if (!StepUntilBuilt()) {
            return ::testing::AssertionFailure() << "the world build did not finish";
        }
        return ::testing::AssertionSuccess();
    }

    // One quest of kind T with this id, goal and premium reward.
    template <class T>
    static T* AddQuest(engine::GameObject* parent, tutorial::QuestsManager& quests, const std::string& id,
                       float required, int premium, const std::string& key = "QUEST_TEST") {
        engine::GameObject* go = parent->world()->CreateGameObject(id, parent->transform());
        T* quest = go->AddComponent<T>();
        quest->Id = id;
        quest->requiredProgress = required;
        quest->RewardType = tutorial::QuestBase::PriceType::Premium;
        quest->RewardValue = premium;
        quest->SetDescriptionKey(key);
        quests.allQuests.push_back(quest);
        return quest;
    }

    // A paid cart of this many entries through the game's ordering path.
    void ConfirmOrder(int entries) {
        StoreCart cart;
        milk.productId = 1;
        for (int i = 0; i < entries; ++i) {
            cart.entries.emplace_back(&milk, 1 + i);
        }
        cart.ConfirmNewOrders();
    }

    // A sale of this many products taking this much money, as the checkout books it.
    void Checkout(float income, int products) { manager->OnCheckoutCompleted(income, income, products, nullptr); }

    QuestDatabox Record() { return saver->GetQuestsData(); }

    tutorial::QuestsManager* quests = nullptr;
    QuestMessageScreen* banner = nullptr;
    ProductData milk;

private:
    void MakeBanner() {
        engine::GameObject* root = engine::ui::CreateCanvas("QuestScreen");
        root->SetActive(false);
        auto* view = root->AddComponent<engine::ui::AnimatedView>();
        view->showDuration = 0.1f;
        view->hideDuration = 0.1f;
        view->startHidden = true;
        banner = root->AddComponent<QuestMessageScreen>();
        engine::GameObject* body = world->CreateGameObject("Content", root->transform());
        banner->Content = body->transform();
        banner->ContentText = world->CreateGameObject("ContentText", body->transform())->AddComponent<engine::ui::Text>();
        banner->RewardText = world->CreateGameObject("RewardText", body->transform())->AddComponent<engine::ui::Text>();
        banner->activeQuestGroup = world->CreateGameObject("Active", body->transform())->AddComponent<engine::ui::CanvasGroup>();
        banner->completedQuestGroup =
            world->CreateGameObject("Completed", body->transform())->AddComponent<engine::ui::CanvasGroup>();
        root->SetActive(true);
        ui->QuestScreen = banner;
    }
};

} // namespace shopfloor::testing
