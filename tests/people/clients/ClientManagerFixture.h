#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "people/clients/ClientManager.h"
#include "people/clients/ClientSpawner.h"
#include "people/clients/StoreClient.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "store/shelves/ShelfPlacing.h"
#include "store/shelves/ShelvesList.h"
#include "tests/people/PeopleFixture.h"
#include "tests/support/GameStaticReset.h"

namespace shopfloor::testing {

// The people floor with what the client manager reads: the save loaded (store level, done
// designs), the day clock, the store with its shelving units stocked in code and job chairs, the
// environment, and the manager with a spawner whose templates are real client characters written
// into the test's own content. Clients come out of the spawner as they do in the game.
class ClientManagerTest : public PeopleTest {
public:
    // A product record whose object template is the test's own, so the shipped product files
    // do not take part.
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
            const auto link = content / entry.path().filename();
            if (!std::filesystem::exists(std::filesystem::symlink_status(link))) {
                std::filesystem::create_symlink(entry.path(), link);
            }
        }
        engine::Resources::SetContentRoot(content);
        engine::Platform::SetContentDir(content);
        // Fresh records for every world: a record keeps the templates it loaded.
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
        std::ofstream(content / "templates" / "Product.json") << R"({ "template": { "name": "Butter", "layer": "interactable",
            "components": [ { "type": "BoxCollider", "size": [0.18, 0.2, 0.18], "center": [0, 0.1, 0] },
                            { "type": "ShopProduct", "defaultAction": "PICK_UP_FROM_SHELF", "jumpTime": 0.5 } ] } })";
        butterRecord->SetTemplate(engine::Resources::LoadTemplate("templates/Product"));
    }

    void TearDown() override {
        PeopleTest::TearDown();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    }

    // A new world for the next row of a table of cases, as between two tests.
    void Restart() {
        TearDown();
        ResetGameStatics();
        SetUp();
    }

    // A client character: agent, walker, the store client with its five transforms, an animated
    // model and a trigger body. The name tells the template apart in tests.
    engine::Template* ClientTemplate(const std::string& name) {
        const std::string json = R"({ "template": { "name": ")" + name + R"(", "components": [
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
                "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8 } ] } ] } })";
        std::ofstream(content / "templates" / (name + ".json")) << json;
        return engine::Resources::LoadTemplate("templates/" + name);
    }

    // The store world; `before` runs inside the creation batch once the store's objects exist
    // (add units, chairs and spawner content there). The save is loaded and the game manager has
    // seen it when this returns; no client came yet (the run is under 3 s old).
    void BuildClientStore(const std::function<void()>& before = {}) {
        Build([&] {
            saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
            saver->useCloudSave = false;
            products = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
            clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
            env = world->CreateGameObject("Environment")->AddComponent<Environment>();
            env->PricePrefab = engine::Resources::Load<engine::Template>("_Prefabs/PriceLabel");
            env->InfoPrefab = engine::Resources::LoadTemplate("_Prefabs/Info");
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
            spawner->ClientSpawnPoints = {Point("SpawnPoint", kSpawn)};
            spawner->ClientsParent = world->CreateGameObject("Clients")->transform();
            for (int i = 0; i < templates; ++i) {
                spawner->ClientPrefabs.push_back(ClientTemplate("Npc" + std::to_string(i)));
            }
            manager = managerGo->AddComponent<ClientManager>();
            manager->ClientSpawner = spawner;
            manager->allowStoreClientsSpawning = true;
            endDayButton = world->CreateGameObject("EndDayButton");
            endDayButton->SetActive(false);
            actionsScreen->EndDayAction = endDayButton;
            if (before) {
                before();
            }
        });
        ASSERT_TRUE(StepUntil([&] { return gm->DataLoaded; }, 2.5f));
        products->productMap[butter->productId] = butter;
    }

    engine::Transform* Point(const std::string& name, glm::vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject* go = world->CreateGameObject(name, parent);
        go->transform()->SetPosition(position);
        return go->transform();
    }

    // A unit of one group and one shelf at x, its client standing 1 m in front. In the batch.
    Shelf* Unit(const std::string& name, float x) {
        engine::GameObject* go = world->CreateGameObject(name, store->CupboardsParent.Get());
        go->transform()->SetPosition({x, 0.8f, 4.0f});
        go->AddComponent<engine::BoxCollider>()->size = {1.2f, 1.6f, 0.5f};
        auto* unit = go->AddComponent<Cupboard>();
        unit->furnitureData = furniture;
        engine::GameObject* groupGo = world->CreateGameObject("Group", go->transform());
        auto* group = groupGo->AddComponent<ShelvesList>();
        group->ClientPosition = Point(name + "Client", {x, 0.0f, 3.0f}, groupGo->transform());
        engine::GameObject* shelfGo = world->CreateGameObject("Shelf", groupGo->transform());
        shelfGo->layer = InteractionSystem::InteractionLayer;
        shelfGo->AddComponent<engine::BoxCollider>()->size = {1.0f, 0.05f, 0.4f};
        auto* shelf = shelfGo->AddComponent<Shelf>();
        shelf->productPricePosition = Point("Price", {x, 0.8f, 3.8f}, shelfGo->transform());
        engine::GameObject* layoutGo = world->CreateGameObject("Layout", shelfGo->transform());
        auto* placing = layoutGo->AddComponent<ShelfPlacing>();
        placing->PlacingType = ShelfPlacingType::Rows5xColumns4xHeight1;
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* spot = world->CreateGameObject("Spot" + std::to_string(i), layoutGo->transform());
            spot->transform()->SetLocalPosition({0.05f * static_cast<float>(i % 5), 0.0f, 0.05f * static_cast<float>(i / 5)});
            placing->spots.emplace_back(spot->transform());
        }
        shelf->ShelfPlacings.emplace_back(placing);
        group->Shelves.emplace_back(shelf);
        unit->ShelvesParts.emplace_back(group);
        store->cupboards.emplace_back(unit);
        return shelf;
    }

    // A job chair of the store at (x, z) with one move point in front of it. In the batch.
    WorkingChairFurniture* Chair(const std::string& name, float x, float z) {
        engine::GameObject* go = world->CreateGameObject(name, store->OtherParent.Get());
        go->transform()->SetPosition({x, 0.4f, z});
        auto* chair = go->AddComponent<WorkingChairFurniture>();
        chair->furnitureData = furniture;
        chair->movePoints = {Point(name + "Move", {x, 0.0f, z - 1.0f})};
        chair->sitPoint = Point(name + "Seat", {x, 0.5f, z}, go->transform());
        store->otherFurniture.emplace_back(chair);
        return chair;
    }

    // Puts n products of butter on the shelf as a box does.
    void Stock(Shelf* shelf, int n) {
        for (int i = 0; i < n; ++i) {
            engine::Transform* spot = shelf->GetNextSpot(butter);
            ASSERT_TRUE(spot);
            ShopProduct* sp = products->SpawnProduct(butter);
            ASSERT_TRUE(sp);
            shelf->AddProduct(sp, spot, true, true);
            sp->PlaceOnSpot(spot, ShopProduct::Location::OnShelf, shelf->GetJumpHeight(), true, true);
        }
    }

    void SetSaved(const std::string& key, int value) {
        saver->data.Set(saver->tableName, saver->fieldName, key, int32_t{value});
    }
    // The designer road was taken once: clients come on the products road too.
    void DesignsDone() {
        if (saver->GetDoneDesignsCount() == 0) {
            saver->IncreaseDoneDesignsOrdersCount();
        }
    }

    // The clients of the list that still exist.
    int Listed() const {
        int n = 0;
        for (const auto& c : manager->ShoppingClients()) {
            n += engine::IsLive(c.Get()) ? 1 : 0;
        }
        return n;
    }
    // Every store client of the world, in or out of the list.
    static std::vector<StoreClient*> Clients() { return engine::FindObjectsOfType<StoreClient>(); }

    std::filesystem::path content;
    int templates = 3;
    std::unique_ptr<FurnitureData> furnitureRecord;
    std::unique_ptr<TestProduct> butterRecord;
    FurnitureData* furniture = nullptr;
    ProductData* butter = nullptr;
    DataSaver* saver = nullptr;
    ProductManager* products = nullptr;
    GameTimeManager* clock = nullptr;
    Environment* env = nullptr;
    Store* store = nullptr;
    ClientSpawner* spawner = nullptr;
    ClientManager* manager = nullptr;
    engine::GameObject* endDayButton = nullptr;
};

} // namespace shopfloor::testing
