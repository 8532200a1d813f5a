// The store lesson's first client in the shipped start scene: it waits inside the store by the
// entrance, cannot be talked to until the lesson's talking step allows it, talks once through the
// panel under its talk camera and, when the talk has ended, goes shopping as a store client: it
// takes a product from the stocked shelf and queues at the counter with it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "core/GameManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "engine/content/CallbackList.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "people/clients/ClientManager.h"
#include "people/clients/StoreClient.h"
#include "people/clients/TalkableClient.h"
#include "people/clients/WaitingClient.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "store/shelves/ShelvesList.h"
#include "tests/support/GameFolders.h"
#include "tests/support/OutsideServices.h"
#include "tutorial/TutorialManager.h"

namespace {

using shopfloor::ClientManager;
using shopfloor::StoreClient;
using shopfloor::TalkableClient;
using shopfloor::WaitingClient;
constexpr float kStep = 1.0f / 60.0f;

class TutorialClientTest : public ::testing::Test {
public:
    void SetUp() override {
        folders.emplace("tutorialclient");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        shopfloor::testing::ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        game = shopfloor::GameManager::Instance();
        ASSERT_TRUE(game);
        ASSERT_TRUE(world->StepUntil([&] { return game->DataLoaded && !game->ShouldStart; }, 600, kStep));
        shopfloor::Environment* env = shopfloor::Environment::Instance();
        ASSERT_TRUE(env && env->Store);
        store = env->Store.Get();
        clients = ClientManager::Instance();
        ASSERT_TRUE(clients);
        character = engine::GameObject::Find("TutorialClient");
        ASSERT_TRUE(character);
        talkable = character->GetComponent<TalkableClient>();
        waiting = character->GetComponent<WaitingClient>();
        shopper.Reset(character->GetComponent<StoreClient>());
        ASSERT_TRUE(talkable && waiting && shopper);
    }

    void TearDown() override {
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        folders.reset();
    }

    // The starter shelf holds two rows of detergent at the catalogue's price.
    void StockTheShelf() {
        shopfloor::ProductData* detergent = shopfloor::ProductManager::Instance()->GetProductData(20);
        ASSERT_TRUE(detergent);
        ASSERT_FALSE(store->Cupboards().empty());
        shopfloor::Cupboard* starter = store->Cupboards()[0].Get();
        ASSERT_TRUE(starter && !starter->ShelvesParts.empty() && starter->ShelvesParts[0]);
        for (const auto& shelf : starter->ShelvesParts[0]->Shelves) {
            if (shelf && stocked.size() < 2) {
                shelf->SpawnInitialProducts(detergent, 6);
                stocked.push_back(shelf.Get());
            }
        }
        ASSERT_EQ(OnShelves(), 12u);
    }

    size_t OnShelves() const {
        size_t n = 0;
        for (shopfloor::Shelf* shelf : stocked) {
            n += shelf->Products().size();
        }
        return n;
    }

    // The player stands a metre and a half in front of the character, looking at its chest.
    void FaceTheCharacter() {
        engine::GameObject* player = engine::GameObject::Find("Player");
        engine::GameObject* camera = engine::GameObject::Find("PlayerCamera");
        ASSERT_TRUE(player && camera);
        const glm::vec3 at = character->transform()->position();
        glm::vec3 ahead = character->transform()->forward();
        ahead.y = 0.0f;
        const glm::vec3 stand = at + glm::normalize(ahead) * 1.5f;
        player->transform()->SetPosition(stand);
        const glm::vec3 look = at - stand;
        const float yaw = glm::degrees(std::atan2(look.x, look.z));
        player->transform()->SetRotation(engine::Transform::Euler(glm::vec3(0.0f, yaw, 0.0f)));
        camera->transform()->SetLocalRotation(engine::Transform::Euler(glm::vec3(20.0f, 0.0f, 0.0f)));
        world->StepFrames(3, kStep);
    }

    void Tap(glm::vec2 at) {
        engine::InputSystem::Of(*world).PointerDown(at);
        world->StepFrames(1, kStep);
        engine::InputSystem::Of(*world).PointerUp(at);
        world->StepFrames(1, kStep);
    }
    static glm::vec2 Centre() {
        return {static_cast<float>(engine::Screen::width) / 2.0f, static_cast<float>(engine::Screen::height) / 2.0f};
    }

    // What the lesson's talking step binds to its completion: the character stops holding the
    // clients back and is sent shopping.
    engine::CallbackList SendShopping() const {
        engine::CallbackList calls;
        const engine::TypeInfo* waitingType = engine::TypeRegistry::Find("WaitingClient");
        const engine::MethodInfo* shop = waitingType ? waitingType->FindMethod("StartShopping") : nullptr;
        EXPECT_TRUE(shop);
        if (shop) {
            calls.Add({engine::Handle<engine::Component>(waiting), shop, {}});
        }
        return calls;
    }

    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
    shopfloor::GameManager* game = nullptr;
    shopfloor::Store* store = nullptr;
    ClientManager* clients = nullptr;
    engine::GameObject* character = nullptr;
    TalkableClient* talkable = nullptr;
    WaitingClient* waiting = nullptr;
    engine::Handle<StoreClient> shopper;
    std::vector<shopfloor::Shelf*> stocked;
};

// The whole road of the lesson's first client, from standing by the entrance to the counter.
TEST_F(TutorialClientTest, TalkedToOnceItShopsAndQueuesAtTheCounterWithAProduct) {
    engine::LogCapture log;
    // It stands inside the store near the entrance and cannot be talked to yet.
    const glm::vec3 entrance(0.0f, 0.0f, -5.5f);
    EXPECT_LT(glm::distance(character->transform()->position(), entrance), 2.5f);
    EXPECT_FALSE(talkable->CanInteract);
    engine::Transform* panelAt = character->transform()->Find("TalkCamera/TutorialDialog");
    ASSERT_TRUE(panelAt);
    engine::GameObject* panel = panelAt->gameObject();
    EXPECT_FALSE(panel->activeInHierarchy());

    // The new player confirms the welcome; the lesson starts (the controls lesson starts it when
    // it ends): while it runs the character holds every other client back.
    world->StepSeconds(0.5, kStep);
    engine::GameObject* confirm = engine::GameObject::Find("ConfirmButton");
    ASSERT_TRUE(confirm);
    engine::ui::EventSystem::For(*world).InjectTapOn(confirm);
    world->StepSeconds(1.0, kStep);
    StockTheShelf();
    store->SetOpen(true);
    game->ShowTutorial();
    world->StepSeconds(1.0, kStep);
    shopfloor::tutorial::TutorialManager* lesson = shopfloor::tutorial::TutorialManager::Instance();
    ASSERT_TRUE(lesson);
    const bool lessonRunning = !lesson->IsCompleted();
    EXPECT_EQ(clients->BlockClientSpawning(), lessonRunning);
    EXPECT_EQ(log.Contains("the tutorial is completed, not waiting"), !lessonRunning);

    // Not tappable: the aim passes it by.
    FaceTheCharacter();
    shopfloor::InteractionSystem* interaction = shopfloor::InteractionSystem::Instance();
    ASSERT_TRUE(interaction);
    EXPECT_NE(interaction->CurrentToInteract(), talkable);

    int finished = 0;
    const auto token = talkable->DialogFinished.Add([&] { ++finished; });
    talkable->SetCanInteract(true);
    world->StepFrames(3, kStep);
    ASSERT_EQ(interaction->CurrentToInteract(), talkable) << "the aim is not on the character";
    Tap(Centre());
    world->StepFrames(2, kStep);
    EXPECT_TRUE(talkable->isDialogActive);
    ASSERT_TRUE(panel->activeInHierarchy());
    engine::GameObject* line = engine::GameObject::Find("DialogLine");
    ASSERT_TRUE(line && line->GetComponent<engine::ui::Text>());
    EXPECT_EQ(line->GetComponent<engine::ui::Text>()->text,
              "Hello, I'm your very first customer! Your shelf looks ready: I'll pick something and meet you at the "
              "counter.");

    engine::GameObject* ok = engine::GameObject::Find("EndDialogButton");
    ASSERT_TRUE(ok);
    engine::ui::EventSystem::For(*world).InjectTapOn(ok);
    world->StepSeconds(0.3, kStep);
    EXPECT_EQ(finished, 1);
    talkable->DialogFinished.Remove(token);
    EXPECT_FALSE(talkable->isDialogActive);
    EXPECT_FALSE(talkable->CanInteract) << "a one-time talk";
    EXPECT_FALSE(panel->activeInHierarchy());

    SendShopping().Invoke();
    EXPECT_TRUE(log.Contains("WaitingClient Disconnect"));
    ASSERT_TRUE(shopper) << "the character could not start shopping";
    ASSERT_EQ(clients->ShoppingClients().size(), 1u);
    EXPECT_EQ(clients->ShoppingClients()[0].Get(), shopper.Get());
    EXPECT_EQ(shopper->CurrentDestination(), shopfloor::ClientDestionation::Shelf);
    // The block goes 3 s after the disconnect.
    world->StepSeconds(3.1, kStep);
    EXPECT_FALSE(clients->BlockClientSpawning());

    shopfloor::Checkout* counter = store->checkouts[0].Get();
    ASSERT_TRUE(counter);
    ASSERT_TRUE(world->StepUntil([&] { return !shopper || counter->CurrentClient == shopper.Get(); }, 60 * 120, kStep))
        << "the character never reached the counter";
    ASSERT_TRUE(shopper);
    EXPECT_EQ(shopper->CurrentDestination(), shopfloor::ClientDestionation::Checkout);
    EXPECT_FALSE(shopper->BoughtProducts().empty());
    EXPECT_LT(OnShelves(), 12u);
    EXPECT_LT(glm::distance(shopper->transform()->position(), counter->queuePositions[0]->position()), 0.3f);
}

} // namespace
