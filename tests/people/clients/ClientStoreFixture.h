#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/GameTimeManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "people/clients/ClientManager.h"
#include "people/clients/ClientSpawner.h"
#include "people/clients/StoreClient.h"
#include "engine/ui/Text.h"
#include "store/layout/ChangeLabels.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "store/shelves/ShelfPlacing.h"
#include "store/shelves/ShelvesList.h"
#include "tests/people/PeopleFixture.h"
#include "tests/support/LoadSave.h"

namespace shopfloor::testing {

// The client store on the people floor: the test's own content folder (the shipped content linked
// in), a shelving-unit record and a butter record, and a world with the save, the product manager,
// the environment, the store with its parents and door, and the client manager with its spawner
// whose one point by the door is where clients appear and leave. Shelving units are built and
// stocked in code. What a fixture needs beyond that it switches on in its constructor:
// - testTexts: the localization table is the shipped one plus the client texts the tests read,
//   looked up in English;
// - payments: cash and a card among the environment's templates;
// - dayClock: the day clock, and the end-day button the game manager shows;
// - spawning: the manager's timer is on and the spawner has `templates` client characters of
//   the test's own; the build waits for the game manager's own load of the save (without it, the
//   save is loaded at once).
class ClientStoreTest : public PeopleTest {
public:
    // A product record whose object template may be the test's own, so that the shipped product
    // files need not take part.
    class TestProduct : public ProductData {
    public:
        void SetTemplate(engine::Template* made) { loadedPrefab = made; }
    };

    // Where clients appear and leave, by the door.
    static constexpr glm::vec3 kSpawn{0.0f, 0.0f, -12.0f};

    void SetUp() override {
        PeopleTest::SetUp();
        engine::Platform::SetNetworkReachable(false);
        content = folders.Root() / "content";
        std::filesystem::create_directories(content / "templates");
        for (const auto& entry : std::filesystem::directory_iterator(SHOPFLOOR_CONTENT_DIR)) {
            const auto name = entry.path().filename();
            const auto link = content / name;
            if ((testTexts && name == "localization") || std::filesystem::exists(std::filesystem::symlink_status(link))) {
                continue;
            }
            std::filesystem::create_symlink(entry.path(), link);
        }
        if (testTexts) {
            WriteTestTexts();
        }
        engine::Resources::SetContentRoot(content);
        engine::Platform::SetContentDir(content);
        if (testTexts) {
            engine::Localization::SetContentRoot(content);
            engine::Localization::SetSystemLanguage("en");
        }
        // Fresh records and units for every world: a record keeps the templates it loaded.
        shelves.clear();
        furnitureRecord = std::make_unique<FurnitureData>();
        butterRecord = std::make_unique<TestProduct>();
        furniture = furnitureRecord.get();
        butter = butterRecord.get();
        furniture->productId = 7;
        furniture->storageType = StorageType::Shelf;
        furniture->productJumpHeight = 0.1f;
        butter->productId = 1;
        butter->productNameLocalizationKey = "PRODUCT_1";
        butter->productPrefabName = "Products/Butter";
        butter->shelfPlacingType = ShelfPlacingType::Rows5xColumns4xHeight1;
        butter->storageType = StorageType::Shelf;
        butter->unitPrice = 1.5f;
        butter->marketPrice = 2.99f;
        butter->boxNumber = 10;
    }

    void TearDown() override {
        PeopleTest::TearDown();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        if (testTexts) {
            engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        }
    }

    engine::Template* WriteTemplate(const std::string& name, const std::string& json) {
        std::ofstream(content / "templates" / (name + ".json")) << json;
        return engine::Resources::LoadTemplate("templates/" + name);
    }

    // A client character: agent, walker, the store client with its five transforms, an animated
    // model and a trigger body. The name tells the template apart in tests.
    engine::Template* ClientTemplate(const std::string& name) {
        return WriteTemplate(name, R"({ "template": { "name": ")" + name + R"(", "components": [
            { "type": "NavMeshAgent" }, { "type": "WalkingClient" },
            { "type": "StoreClient", "BoughtProductParent": "#bag", "HandProductPos": "#hand",
              "MoneyPos": "#money", "InfoPos": "#info", "Pivot": "#pivot" } ],
          "children": [
            { "name": "Model", "id": "pivot", "components": [ { "type": "Animation" },
                { "type": "ClientModel", "head": "#head", "ShoppingBag": "#shoppingBag" } ],
              "children": [ { "name": "Head", "id": "head", "position": [0, 1.65, 0] },
                            { "name": "ShoppingBag", "id": "shoppingBag", "position": [0.25, 0.8, 0] } ] },
            { "name": "Hand", "id": "hand", "position": [0.3, 1.2, 0.3] },
            { "name": "Money", "id": "money", "position": [0.3, 1.2, 0.4] },
            { "name": "Bag", "id": "bag", "position": [0.3, 0.6, 0] },
            { "name": "InfoPos", "id": "info", "position": [0, 2.2, 0] },
            { "name": "Body", "components": [ { "type": "CapsuleCollider", "isTrigger": true,
                "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8 } ] } ] } })");
    }

    static constexpr int kPlaces = 4;

    // A counter at x with its queue of kPlaces along -z from z = 0 (place 0 at the counter), the
    // player's and the worker's spots behind it at z = 2. Call inside the creation batch.
    Checkout* Counter(const std::string& name, float x) {
        engine::GameObject* go = world->CreateGameObject(name, store->CheckoutsParent.Get());
        go->transform()->SetPosition({x, 0.5f, 1.0f});
        auto* checkout = go->AddComponent<Checkout>();
        for (int i = 0; i < kPlaces; ++i) {
            checkout->queuePositions.emplace_back(Point(name + "Place" + std::to_string(i), {x, 0.0f, -1.0f * static_cast<float>(i)}));
        }
        for (int i = 0; i < 4; ++i) {
            checkout->productPositions.emplace_back(Point(name + "Spot" + std::to_string(i), {x - 0.3f + 0.2f * i, 1.0f, 1.0f}));
        }
        checkout->PlayerPosition = Point(name + "Behind", {x, 0.0f, 2.0f});
        checkout->WorkerPosition = Point(name + "Worker", {x, 0.0f, 2.0f});
        checkout->PlayerLeftPosition = Point(name + "Left", {x + 2.0f, 0.0f, 2.0f});
        checkout->CardPos = Point(name + "Terminal", {x + 0.4f, 1.0f, 1.0f});
        checkout->changePoint = Point(name + "ChangePoint", {x, 1.0f, 1.2f});
        checkout->changeSpawnPoint = Point(name + "ChangeSpawn", {x + 0.5f, 1.0f, 1.2f});
        engine::GameObject* viewGo = world->CreateGameObject(name + "CashView");
        auto* view = viewGo->AddComponent<ChangeLabels>();
        view->Received = viewGo->AddComponent<engine::ui::Text>();
        checkout->CashPaymentView = view;
        store->checkouts.emplace_back(checkout);
        return checkout;
    }

    // The store world; `before` runs inside the creation batch once the store's own objects exist
    // (add units, counters, chairs and spawner content there). The save is loaded when this
    // returns; with spawning the game manager has seen it and no client came yet (the run is under
    // 3 s old).
    void BuildClientStore(const std::function<void()>& before = {}) {
        Build([&] {
            saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
            saver->useCloudSave = false;
            products = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
            if (dayClock) {
                clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
            }
            env = world->CreateGameObject("Environment")->AddComponent<Environment>();
            env->PricePrefab = engine::Resources::Load<engine::Template>("_Prefabs/PriceLabel");
            env->InfoPrefab = engine::Resources::LoadTemplate("_Prefabs/Info");
            if (payments) {
                env->CashPrefab = WriteTemplate("Cash", R"({ "template": { "name": "Cash", "layer": 6, "components": [
                    { "type": "BoxCollider", "size": [0.1, 0.02, 0.05] },
                    { "type": "PaymentObject", "PaymentType": "Cash" } ] } })");
                env->CardPrefabs = {WriteTemplate("Card", R"({ "template": { "name": "Card", "layer": 6, "components": [
                    { "type": "BoxCollider", "size": [0.08, 0.01, 0.05] },
                    { "type": "PaymentObject", "PaymentType": "Card" } ] } })")};
            }
            engine::GameObject* storeGo = world->CreateGameObject("Store");
            store = storeGo->AddComponent<Store>();
            store->CupboardsParent = world->CreateGameObject("Cupboards", storeGo->transform())->transform();
            store->CheckoutsParent = world->CreateGameObject("Checkouts", storeGo->transform())->transform();
            store->DecorationsParent = world->CreateGameObject("Decorations", storeGo->transform())->transform();
            store->OtherParent = world->CreateGameObject("Other", storeGo->transform())->transform();
            store->DoorPoint = Point("Door", {0.0f, 0.0f, -10.0f});
            env->Store = store;
            engine::GameObject* managerGo = world->CreateGameObject("ClientManager");
            spawner = managerGo->AddComponent<ClientSpawner>();
            exitPoint = Point("SpawnPoint", kSpawn);
            spawner->ClientSpawnPoints = {exitPoint};
            if (spawning) {
                spawner->ClientsParent = world->CreateGameObject("Clients")->transform();
                for (int i = 0; i < templates; ++i) {
                    spawner->ClientPrefabs.push_back(ClientTemplate("Npc" + std::to_string(i)));
                }
            }
            manager = managerGo->AddComponent<ClientManager>();
            manager->ClientSpawner = spawner;
            if (spawning) {
                manager->allowStoreClientsSpawning = true;
            }
            if (dayClock) {
                endDayButton = world->CreateGameObject("EndDayButton");
                endDayButton->SetActive(false);
                actionsScreen->EndDayAction = endDayButton;
            }
            if (before) {
                before();
            }
        });
        if (spawning) {
            ASSERT_TRUE(StepUntil([&] { return gm->DataLoaded; }, 2.5f));
        } else {
            LoadSave();
        }
        products->productMap[butter->productId] = butter;
    }

    void LoadSave() {
        ASSERT_TRUE(SynchroniseAndLoad(*world, *saver, kFrame));
        ASSERT_TRUE(saver->IsDataLoaded());
    }

    engine::Transform* Point(const std::string& name, glm::vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject* go = world->CreateGameObject(name, parent);
        go->transform()->SetPosition(position);
        return go->transform();
    }

    // A unit of one group with one shelf at x, its client standing 1 m in front (z smaller),
    // facing it; the shelf's `spots` spots lie in rows of `perRow`, `pitch` apart. The shelf joins
    // `shelves`. Call inside the creation batch.
    ShelvesList* AddUnit(const std::string& name, float x, int spots, int perRow, float pitch) {
        engine::GameObject* go = world->CreateGameObject(name, store->CupboardsParent.Get());
        go->transform()->SetPosition({x, 0.8f, 4.0f});
        go->AddComponent<engine::BoxCollider>()->SetSize({1.2f, 1.6f, 0.5f});
        auto* unit = go->AddComponent<Cupboard>();
        unit->furnitureData = furniture;
        engine::GameObject* groupGo = world->CreateGameObject("Group", go->transform());
        auto* group = groupGo->AddComponent<ShelvesList>();
        engine::Transform* stand = Point(name + "Client", {x, 0.0f, 3.0f}, groupGo->transform());
        stand->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));   // facing +z, the unit
        group->ClientPosition = stand;
        engine::GameObject* shelfGo = world->CreateGameObject("Shelf", groupGo->transform());
        shelfGo->SetLayer(InteractionSystem::InteractionLayer);
        shelfGo->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
        shelfGo->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 0.05f, 0.4f});
        auto* shelf = shelfGo->AddComponent<Shelf>();
        shelf->productPricePosition = Point("Price", {x, 0.8f, 3.8f}, shelfGo->transform());
        engine::GameObject* layoutGo = world->CreateGameObject("Layout", shelfGo->transform());
        auto* placing = layoutGo->AddComponent<ShelfPlacing>();
        placing->PlacingType = ShelfPlacingType::Rows5xColumns4xHeight1;
        const int row = std::max(perRow, 1);
        for (int i = 0; i < spots; ++i) {
            engine::GameObject* spot = world->CreateGameObject("Spot" + std::to_string(i), layoutGo->transform());
            spot->transform()->SetLocalPosition({pitch * static_cast<float>(i % row), 0.0f, pitch * static_cast<float>(i / row)});
            placing->spots.emplace_back(spot->transform());
        }
        shelf->ShelfPlacings.emplace_back(placing);
        group->Shelves.emplace_back(shelf);
        unit->ShelvesParts.emplace_back(group);
        store->cupboards.emplace_back(unit);
        shelves.push_back(shelf);
        return group;
    }

    // Puts n products of butter on the shelf as a box does; a shelf too small for them is a fault
    // of the test.
    void Stock(Shelf* shelf, int n) {
        for (int i = 0; i < n; ++i) {
            engine::Transform* spot = shelf->GetNextSpot(butter);
            ShopProduct* sp = spot ? products->SpawnProduct(butter) : nullptr;
            if (!sp) {
                ADD_FAILURE() << (spot ? "no product made" : "no free spot") << " for product " << i + 1 << " of " << n;
                return;
            }
            shelf->AddProduct(sp, spot, true, true);
            sp->PlaceOnSpot(spot, ShopProduct::Location::OnShelf, shelf->GetJumpHeight(), true, true);
        }
    }

    void SetSaved(const std::string& key, int value) {
        saver->data.Set(saver->tableName, saver->fieldName, key, int32_t{value});
    }

    bool testTexts = false;
    bool payments = false;
    bool dayClock = false;
    bool spawning = false;
    int templates = 0;

    std::filesystem::path content;
    std::unique_ptr<FurnitureData> furnitureRecord;
    std::unique_ptr<TestProduct> butterRecord;
    FurnitureData* furniture = nullptr;
    TestProduct* butter = nullptr;
    DataSaver* saver = nullptr;
    ProductManager* products = nullptr;
    GameTimeManager* clock = nullptr;
    Environment* env = nullptr;
    Store* store = nullptr;
    ClientSpawner* spawner = nullptr;
    ClientManager* manager = nullptr;
    engine::Transform* exitPoint = nullptr;
    engine::GameObject* endDayButton = nullptr;
    std::vector<Shelf*> shelves;

private:
    // The shipped table with the rows the tests read, where it does not have them yet.
    void WriteTestTexts() {
        const std::string table = "ZadedezadirUzedorezuded.csv";
        const std::filesystem::path shipped = std::filesystem::path(SHOPFLOOR_CONTENT_DIR) / "localization" / table;
        std::filesystem::create_directories(content / "localization");
        std::filesystem::copy_file(shipped, content / "localization" / table, std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(shipped);
        const std::string rows((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(content / "localization" / table, std::ios::app);
        for (const std::string row : {"CLIENT_INFO_0,I am leaving,,", "CLIENT_INFO_1,Such a queue,,",
                                      "CLIENT_INFO_2,Still waiting,,", "CLIENT_INFO_NO_PATH_TO_CHECKOUT,No way,,",
                                      "CLIENT_INFO_TOO_EXPENSIVE,{0} is too expensive here,,", "PRODUCT_1,Butter,,"}) {
            const std::string key = row.substr(0, row.find(','));
            if (rows.find("\n" + key + ",") == std::string::npos) {
                out << row << "\n";
            }
        }
    }
};

} // namespace shopfloor::testing
