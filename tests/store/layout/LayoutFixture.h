#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/FurnitureManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/save/DataSaver.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Platform.h"
#include "store/layout/Environment.h"
#include "store/layout/ObjectSpawner.h"
#include "store/layout/Store.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/FirstSave.h"

namespace shopfloor::testing {

// The store fixture plus what the layout stands on: the save in the test's own folder, loaded and
// built into the world by the game manager; the furniture manager, the environment with its store
// and a cardbox spawner, and box templates of the test's own.
class LayoutTest : public StoreTest {
public:
    void SetUp() override {
        StoreTest::SetUp();
        engine::Random::InitState(11);
        engine::Platform::SetNetworkReachable(false);
        // The shipped content with a templates folder of the test's own beside it (one root:
        // changing the root unloads everything loaded from the old one).
        content = folders.Root() / "content";
        std::filesystem::create_directories(content / "templates");
        for (const auto& entry : std::filesystem::directory_iterator(SHOPFLOOR_CONTENT_DIR)) {
            if (entry.path().filename() != "save.json") {
                std::filesystem::create_symlink(entry.path(), content / entry.path().filename());
            }
        }
        // The first save without the new player's shelving unit: the tests count the pieces they
        // place and save themselves.
        ASSERT_TRUE(WriteFirstSaveWithoutFurniture(content / "save.json"));
        engine::Resources::SetContentRoot(content);
        engine::Platform::SetContentDir(content);
    }

    void TearDown() override {
        StoreTest::TearDown();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    }

    // Builds the store world and runs the start-up until the world is built; `before` runs inside
    // the creation batch after the layout objects exist.
    void BuildLayout(const std::function<void()>& before = {}) {
        Build([&] {
            saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
            saver->useCloudSave = false;
            furnitureManager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
            engine::GameObject* storeGo = world->CreateGameObject("Store");
            cupboardsParent = world->CreateGameObject("CupboardsParent", storeGo->transform())->transform();
            checkoutsParent = world->CreateGameObject("CheckoutsParent", storeGo->transform())->transform();
            decorationsParent = world->CreateGameObject("DecorationsParent", storeGo->transform())->transform();
            otherParent = world->CreateGameObject("OtherParent", storeGo->transform())->transform();
            store = storeGo->AddComponent<Store>();
            store->CupboardsParent = cupboardsParent;
            store->CheckoutsParent = checkoutsParent;
            store->DecorationsParent = decorationsParent;
            store->OtherParent = otherParent;
            cardboxSpawner = Spawner("CardboxSpawner", {6.0f, 0.0f, 6.0f});
            env = world->CreateGameObject("Environment")->AddComponent<Environment>();
            env->Store = store;
            env->CardboxSpawner = cardboxSpawner;
            if (before) {
                before();
            }
        });
        // The game manager loads the save and builds the world from it, as at start-up.
        ASSERT_TRUE(world->StepUntil([&] { return gm->DataLoaded; }, 300, kFrame));
        ASSERT_TRUE(saver->IsWorldBuilt());
    }

    // A spawner with one sphere of radius 0.5 one metre above it, and a safe box far off at
    // x 15..16, y 0.5..0.9, z 15..16.
    ObjectSpawner* Spawner(const std::string& name, glm::vec3 position) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(position);
        engine::GameObject* area = world->CreateGameObject(name + "Area", go->transform());
        area->SetLayer(InteractionSystem::IgnoreRaycastLayer);
        area->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        auto* sphere = area->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.5f);
        sphere->SetIsTrigger(true);
        engine::GameObject* left = world->CreateGameObject(name + "Left");
        left->transform()->SetPosition({15.0f, 0.5f, 15.0f});
        engine::GameObject* right = world->CreateGameObject(name + "Right");
        right->transform()->SetPosition({16.0f, 0.9f, 16.0f});
        auto* spawner = go->AddComponent<ObjectSpawner>();
        spawner->SpawnColliders = {sphere};
        spawner->SaveAreaLeft = left->transform();
        spawner->SaveAreaRight = right->transform();
        return spawner;
    }

    // Writes templates/<name>.json into the test's content and loads it.
    engine::Template* WriteTemplate(const std::string& name, const std::string& json) {
        std::ofstream(content / "templates" / (name + ".json")) << json;
        return engine::Resources::LoadTemplate("templates/" + name);
    }

    // A furniture box with a body, on the interaction layer.
    engine::Template* FurnitureBoxTemplate() {
        return WriteTemplate("FurnitureBox", R"({ "template": { "name": "FurnitureBox", "layer": 6, "components": [
            { "type": "Rigidbody", "mass": 1 },
            { "type": "BoxCollider", "size": [0.4, 0.4, 0.4] },
            { "type": "CardboxFurniture", "defaultAction": "PICK_UP" } ] } })");
    }

    // A furniture item of the manager's catalogue, boxed in `box`.
    FurnitureData* Item(int id, engine::Template* box, int incomeBonus = 0) {
        items.push_back(std::make_unique<FurnitureData>());
        FurnitureData* item = items.back().get();
        item->productId = id;
        item->cardboxPrefab = box;
        item->boxNumber = 1;
        item->IncomeBonus = incomeBonus;
        item->furnitureName = "Item" + std::to_string(id);
        furnitureManager->AllFurnitureData.push_back(item);
        return item;
    }

    std::filesystem::path content;
    std::vector<std::unique_ptr<FurnitureData>> items;
    DataSaver* saver = nullptr;
    FurnitureManager* furnitureManager = nullptr;
    Store* store = nullptr;
    Environment* env = nullptr;
    ObjectSpawner* cardboxSpawner = nullptr;
    engine::Transform* cupboardsParent = nullptr;
    engine::Transform* checkoutsParent = nullptr;
    engine::Transform* decorationsParent = nullptr;
    engine::Transform* otherParent = nullptr;
};

} // namespace shopfloor::testing
