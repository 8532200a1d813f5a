#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include <sys/wait.h>

#include "core/GameManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Animation.h"
#include "people/clients/ClientManager.h"
#include "people/clients/ClientSpawner.h"
#include "people/clients/NegotiationsClient.h"
#include "people/clients/PaymentObject.h"
#include "people/clients/StoreClient.h"
#include "people/walking/ClientModel.h"
#include "people/walking/NpcAppearanceController.h"
#include "people/walking/WalkingClient.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "store/shelves/ShelvesList.h"
#include "tests/support/GameFolders.h"
#include "tests/support/OutsideServices.h"

namespace {

// The shipped content against every component, asset and record type of the game.
TEST(ShippedContentTest, EveryFileLoadsAndEveryReferenceResolves) {
    const std::vector<std::string> errors = engine::CheckContent(SHOPFLOOR_CONTENT_DIR);
    for (const std::string& e : errors) {
        ADD_FAILURE() << e;
    }
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// A one-character slip in a content file (an exponent too many, a bracket pasted thousands of
// times) ends the run with a line naming the file and the field and status 1, not an abort.
TEST(BrokenContentTest, AnOutOfRangeNumberOrDeepNestingEndsTheRunWithStatusOneNamingTheField) {
    const struct {
        const char* name;
        std::string scene;
        const char* line;
    } cases[] = {
        {"overflow", R"({"scene": [{"name": "A", "position": [0, 1e400, 0]}]})",
         "scenes/Start.json: field \"scene[0].position[1]\": number overflow parsing '1e400'"},
        {"past-float", R"({"scene": [{"name": "A", "scale": [1, 1, 1e39]}]})",
         "scenes/Start.json: object \"A\", field \"scale[2]\": number 1e+39 out of range"},
        {"nesting", "{\"scene\": [{\"name\": \"A\"" + Repeat(", \"children\": [{\"name\": \"n\"", 30000) +
                        Repeat("}]", 30000) + "}]}",
         "scenes/Start.json: field \"scene[0].children[0].children[0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shopfloor::testing::GameFolders folders(std::string("broken-content-") + c.name);
        const std::filesystem::path content = folders.Root() / "content";
        std::filesystem::create_directories(content / "scenes");
        std::ofstream(content / "scenes" / "Start.json") << c.scene;
        const std::filesystem::path out = folders.Root() / "run.log";
        const std::string command = std::string("'") + SHOPFLOOR_EXECUTABLE + "' --headless --frames 1 --content '" +
                                    content.string() + "' --data-dir '" + (folders.Root() / "data").string() + "' > '" +
                                    out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << text.str();
        EXPECT_NE(text.str().find(c.line), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("the scene 'Start' could not be loaded"), std::string::npos) << text.str();
    }
}

// Every price ratio of a product divides by its market price: each shipped product has one above 0
// as authored (the catalogue refuses any other with an error line).
TEST(ShippedContentTest, EveryProductHasAMarketPriceAboveZero) {
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    const std::filesystem::path folder = std::filesystem::path(SHOPFLOOR_CONTENT_DIR) / "catalogue" / "products";
    int products = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") {
            continue;
        }
        engine::LogCapture log;
        // Read afresh: an earlier load of the file logged before this capture.
        engine::Resources::UnloadAll();
        const auto* product =
            engine::Resources::Load<shopfloor::ProductData>("catalogue/products/" + file.path().filename().string());
        ASSERT_TRUE(product) << file.path();
        EXPECT_GT(product->marketPrice, 0.0f) << file.path();
        EXPECT_EQ(log.Count("marketPrice"), 0) << file.path();
        ++products;
    }
    EXPECT_GT(products, 0);
}

// The shipped start scene over a fresh data folder, run until the world is built from the first
// save (the store's navigation surface is built then), as the executable starts it.
class ShippedStoreClientsTest : public ::testing::Test {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        folders.emplace("shippedclients");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        shopfloor::testing::ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        auto* game = shopfloor::GameManager::Instance();
        ASSERT_TRUE(game);
        ASSERT_TRUE(world->StepUntil([&] { return game->DataLoaded && !game->ShouldStart; }, 600, kStep));
        shopfloor::Environment* env = shopfloor::Environment::Instance();
        ASSERT_TRUE(env && env->Store);
        store = env->Store.Get();
        manager = shopfloor::ClientManager::Instance();
        ASSERT_TRUE(manager);
        spawner = manager->ClientSpawner.Get();
        ASSERT_TRUE(spawner);
    }

    void TearDown() override {
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        folders.reset();
    }

    static bool CompletePath(glm::vec3 from, glm::vec3 to) {
        engine::NavMeshPath path;
        return engine::NavMesh::CalculatePath(from, to, path) &&
               path.status() == engine::NavMeshPathStatus::PathComplete;
    }

    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
    shopfloor::Store* store = nullptr;
    shopfloor::ClientManager* manager = nullptr;
    shopfloor::ClientSpawner* spawner = nullptr;
};

// Clients appear at the spawn points outside and walk in to the door, to every queue place and
// back out to every spawn point: the navigation surface must reach all of them.
TEST_F(ShippedStoreClientsTest, EverySpawnPointReachesTheDoorAndTheQueuePlacesAndEveryOtherSpawnPoint) {
    EXPECT_TRUE(manager->allowStoreClientsSpawning);
    ASSERT_TRUE(store->DoorPoint);
    ASSERT_FALSE(store->checkouts.empty());
    ASSERT_GE(spawner->ClientSpawnPoints.size(), 2u);
    const glm::vec3 door = store->DoorPoint->position();
    for (const auto& point : spawner->ClientSpawnPoints) {
        ASSERT_TRUE(point);
        const glm::vec3 from = point->position();
        glm::vec3 onMesh{0.0f};
        ASSERT_TRUE(engine::NavMesh::SamplePosition(from, 0.2f, onMesh)) << point->gameObject()->name;
        EXPECT_LT(door.z, 0.0f);
        EXPECT_LT(from.z, door.z) << "spawn points lie outside, in front of the door";
        EXPECT_TRUE(CompletePath(from, door)) << point->gameObject()->name;
        for (const auto& checkout : store->checkouts) {
            for (const auto& place : checkout->queuePositions) {
                EXPECT_TRUE(CompletePath(from, place->position()))
                    << point->gameObject()->name << " to " << place->gameObject()->name;
            }
        }
        for (const auto& other : spawner->ClientSpawnPoints) {
            EXPECT_TRUE(CompletePath(door, other->position())) << "leaving to " << other->gameObject()->name;
        }
    }
}

// Every character template as the spawner makes it in the shipped store: the parts the client's
// roads use, the clip order the model plays by position, limbs that move in every clip, one hair
// and one face shown, an agent the size the navigation surface was built for.
TEST_F(ShippedStoreClientsTest, EveryCharacterTemplateCarriesItsPartsAndEveryClipMovesTheFigure) {
    ASSERT_GE(spawner->ClientPrefabs.size(), 4u) << "enough looks for the bag to shuffle";
    const auto* surface = store->navMeshSurface.Get();
    ASSERT_TRUE(surface);
    const std::vector<std::string> byPosition = {"walk", "idle", "buy", "give money"};
    const std::vector<std::string> byName = {"Sitting Idle", "defeated", "victory", "sad"};
    for (size_t i = 0; i < spawner->ClientPrefabs.size(); ++i) {
        SCOPED_TRACE("template " + std::to_string(i));
        engine::GameObject* go = spawner->SpawnClient(static_cast<int>(i));
        ASSERT_TRUE(go);
        EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("characters"));
        EXPECT_EQ(go->transform()->parent(), spawner->ClientsParent.Get());
        auto* client = go->GetComponent<shopfloor::StoreClient>();
        ASSERT_TRUE(client);
        for (const auto* part : {&client->BoughtProductParent, &client->HandProductPos, &client->MoneyPos,
                                 &client->InfoPos, &client->Pivot}) {
            EXPECT_TRUE(part->Get());
        }
        shopfloor::ClientModel* model = client->ClientModel();
        ASSERT_TRUE(model && model->ShoppingBag && model->head);
        EXPECT_TRUE(client->BoughtProductParent->IsChildOf(model->ShoppingBag->transform())) << "the bag holds them";
        EXPECT_GT(client->InfoPos->position().y, model->head->position().y) << "bubbles above the head";

        // The body is found before anything the client later holds, and never cuts the mesh.
        auto* body = dynamic_cast<engine::CapsuleCollider*>(client->Collider());
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->isTrigger());
        engine::NavMeshAgent* agent = client->WalkingClient() ? client->WalkingClient()->Agent() : nullptr;
        ASSERT_TRUE(agent);
        EXPECT_FLOAT_EQ(agent->radius, surface->agentRadius);
        EXPECT_FLOAT_EQ(agent->height, surface->agentHeight);
        EXPECT_GT(agent->speed, 0.5f);
        EXPECT_TRUE(agent->isOnNavMesh()) << "spawned on the pavement's mesh";

        auto* negotiations = client->NegotiationsClient();
        ASSERT_TRUE(negotiations && negotiations->negotiationsCamera);
        EXPECT_FALSE(negotiations->negotiationsCamera->activeSelf());

        auto* looks = go->GetComponent<shopfloor::NpcAppearanceController>();
        ASSERT_TRUE(looks);
        EXPECT_GE(looks->hairs.size(), 2u);
        EXPECT_EQ(looks->faces.size(), 2u);
        for (const auto* list : {&looks->hairs, &looks->faces}) {
            int shown = 0;
            for (const auto& variant : *list) {
                shown += variant && variant->activeSelf() ? 1 : 0;
            }
            EXPECT_EQ(shown, 1);
        }

        world->Step(kStep);
        ASSERT_GE(model->animationNames.size(), byPosition.size());
        for (size_t k = 0; k < byPosition.size(); ++k) {
            EXPECT_EQ(model->animationNames[k], byPosition[k]);
        }
        auto* animation = model->gameObject()->GetComponent<engine::Animation>();
        ASSERT_TRUE(animation);
        std::vector<std::string> clips = byPosition;
        clips.insert(clips.end(), byName.begin(), byName.end());
        for (const std::string& clipName : clips) {
            SCOPED_TRACE(clipName);
            ASSERT_TRUE(animation->GetState(clipName));
            animation->Play(clipName);
            // Sampled a quarter of the clip apart, some limb or the body stands differently.
            std::vector<glm::vec3> before;
            const float quarter = animation->GetState(clipName)->length() / 4.0f;
            animation->Tick(0.0f);
            model->gameObject()->VisitSubtree(false, [&](const engine::GameObject& part) {
                before.push_back(part.transform()->localEulerAngles() + part.transform()->localPosition());
                return true;
            });
            animation->Tick(quarter);
            size_t at = 0;
            bool moved = false;
            model->gameObject()->VisitSubtree(false, [&](const engine::GameObject& part) {
                const glm::vec3 now = part.transform()->localEulerAngles() + part.transform()->localPosition();
                moved = moved || glm::distance(now, before[at++]) > 1e-3f;
                return true;
            });
            EXPECT_TRUE(moved);
        }
        engine::Destroy(go);
    }
}

// The money a client holds out: cash and every card design are tappable payment objects of their
// kind on the interaction layer; the emoticon effects exist.
TEST_F(ShippedStoreClientsTest, TheEnvironmentHandsOutCashAndCardsOfTheirKindsAndHasItsEmoticons) {
    shopfloor::Environment* env = shopfloor::Environment::Instance();
    ASSERT_FALSE(env->CardPrefabs.empty());
    std::vector<engine::GameObject*> made = {env->CreateCash()};
    for (size_t i = 0; i < env->CardPrefabs.size(); ++i) {
        made.push_back(engine::Instantiate(env->CardPrefabs[i]));
    }
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(made[i]);
        auto* payment = made[i]->GetComponent<shopfloor::PaymentObject>();
        ASSERT_TRUE(payment);
        EXPECT_EQ(payment->PaymentType, i == 0 ? shopfloor::CheckoutType::Cash : shopfloor::CheckoutType::Card);
        EXPECT_EQ(made[i]->layer(), shopfloor::InteractionSystem::InteractionLayer);
        EXPECT_TRUE(made[i]->GetComponent<engine::Collider>());
        EXPECT_TRUE(payment->ToOutline);
    }
    EXPECT_TRUE(env->EmoticonHappyClientEffect && env->EmoticonNeutralClientEffect && env->EmoticonSadClientEffect);
}

// A client made by the shipped spawner walks from outside through the door to the counter's
// first queue place on the shipped navigation surface and its agent settings.
TEST_F(ShippedStoreClientsTest, ASpawnedClientWalksInThroughTheDoorToTheCounter) {
    int npcIndex = -1;
    engine::GameObject* go = spawner->SpawnNextClient(npcIndex);
    ASSERT_TRUE(go);
    EXPECT_GE(npcIndex, 0);
    auto* walker = go->GetComponent<shopfloor::WalkingClient>();
    ASSERT_TRUE(walker);
    world->Step(kStep);
    const glm::vec3 place = store->checkouts[0]->queuePositions[0]->position();
    bool arrived = false;
    ASSERT_TRUE(walker->TryMove(place, [&] { arrived = true; }));
    float nearestToDoor = 1e9f;
    const glm::vec3 door = store->DoorPoint->position();
    ASSERT_TRUE(world->StepUntil(
        [&] {
            nearestToDoor = std::min(nearestToDoor, glm::distance(go->transform()->position(), door));
            return arrived;
        },
        60 * 40, kStep));
    EXPECT_LT(glm::distance(go->transform()->position(), place), 0.15f);
    EXPECT_LT(nearestToDoor, 1.5f) << "in through the door, not through a wall";
}

// The shipped store opened with its starter shelf stocked, in a game where the designer road was
// taken once: clients come from the spawn points outside, take products from the shelf and reach
// the counter with them.
TEST_F(ShippedStoreClientsTest, InTheOpenedStoreAClientComesFromOutsideTakesProductsAndReachesTheCounter) {
    shopfloor::DataSaver* saver = shopfloor::DataSaver::Instance();
    ASSERT_TRUE(saver);
    if (saver->GetDoneDesignsCount() == 0) {
        saver->IncreaseDoneDesignsOrdersCount();
    }
    shopfloor::ProductManager* products = shopfloor::ProductManager::Instance();
    ASSERT_TRUE(products);
    shopfloor::ProductData* detergent = products->GetProductData(20);
    ASSERT_TRUE(detergent);
    ASSERT_FALSE(store->Cupboards().empty());
    shopfloor::Cupboard* starter = store->Cupboards()[0].Get();
    ASSERT_TRUE(starter && !starter->ShelvesParts.empty() && starter->ShelvesParts[0]);
    std::vector<shopfloor::Shelf*> stocked;
    for (const auto& shelf : starter->ShelvesParts[0]->Shelves) {
        if (shelf && stocked.size() < 2) {
            shelf->SpawnInitialProducts(detergent, 6);
            stocked.push_back(shelf.Get());
        }
    }
    ASSERT_EQ(stocked.size(), 2u);
    auto onShelves = [&] {
        size_t n = 0;
        for (shopfloor::Shelf* shelf : stocked) {
            n += shelf->Products().size();
        }
        return n;
    };
    const size_t before = onShelves();
    ASSERT_EQ(before, 12u);
    store->SetOpen(true);

    // The first client appears at one of the spawn points.
    ASSERT_TRUE(world->StepUntil([&] { return !manager->ShoppingClients().empty(); }, 60 * 20, kStep));
    shopfloor::StoreClient* first = manager->ShoppingClients()[0].Get();
    ASSERT_TRUE(first);
    float nearestPoint = 1e9f;
    for (const auto& point : spawner->ClientSpawnPoints) {
        nearestPoint = std::min(nearestPoint, glm::distance(first->transform()->position(), point->position()));
    }
    EXPECT_LT(nearestPoint, 0.5f);
    EXPECT_EQ(first->CurrentDestination(), shopfloor::ClientDestionation::Shelf);

    shopfloor::Checkout* counter = store->checkouts[0].Get();
    ASSERT_TRUE(world->StepUntil([&] { return counter->CurrentClient != nullptr; }, 60 * 120, kStep))
        << "no client reached the counter";
    shopfloor::StoreClient* served = counter->CurrentClient;
    EXPECT_EQ(served->CurrentDestination(), shopfloor::ClientDestionation::Checkout);
    EXPECT_FALSE(served->BoughtProducts().empty());
    EXPECT_LT(onShelves(), before);
    EXPECT_LT(glm::distance(served->transform()->position(), counter->queuePositions[0]->position()), 0.2f);
}

} // namespace
