#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameTimeManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/save/SaveDatabase.h"
#include "people/services/FasterMovingService.h"
#include "people/services/MoveCardboxesToWarehouse.h"
#include "people/services/RemoveEmptyCardboxesService.h"
#include "people/services/StoreServicesManager.h"
#include "tests/store/layout/LayoutFixture.h"
#include "tests/support/LoadSave.h"

namespace shopfloor::testing {

// A service of the test's own that counts its starts and stops.
class CountingService : public StoreService {
public:
    CountingService(std::string id, StoreServiceType type) {
        ServiceID = std::move(id);
        ServiceType = type;
    }
    bool canRun = true;
    int starts = 0;
    int stops = 0;

    bool CanRun() override { return canRun; }
    void StartService() override { ++starts; }
    void StopService() override { ++stops; }
    void PlayUnlockSequence() override {}
    int GetPrice() override { return Price; }
};

// The layout world (save on disk, game manager building the world from it, environment with its
// cardbox spawner) with the day clock and the services manager; the manager starts at its step
// of the world build. Services belong to the fixture, so they outlive a restart as assets do.
class ServicesTest : public LayoutTest {
public:
    static constexpr const char* kBoxTemplate = "_Prefabs/Cardboxes/ProductCardbox";

    void SetUp() override {
        LayoutTest::SetUp();
        hire = Service<CountingService>("hire", StoreServiceType::TimeBasedService);
        secondHire = Service<CountingService>("second_hire", StoreServiceType::TimeBasedService);
        chore = Service<CountingService>("chore", StoreServiceType::Instant);
        faster = Service<FasterMovingService>();
        faster->ServiceID = "faster_moving";
        faster->ServiceType = StoreServiceType::Permanent;
        moveBoxes = Service<MoveCardboxesToWarehouse>();
        moveBoxes->ServiceID = "move_boxes";
        removeBoxes = Service<RemoveEmptyCardboxesService>();
        removeBoxes->ServiceID = "remove_boxes";
        cereal.productId = 31;
        cereal.productPrefabName = "Products/Butter";
        cereal.cardboxPrefab = engine::Resources::Load<engine::Template>(kBoxTemplate);
        cereal.boxNumber = 6;
        licence.licensedProducts = {&cereal};
        chairItem = nullptr;
    }

    template <class T, class... A>
    T* Service(A&&... args) {
        owned.push_back(std::make_unique<T>(std::forward<A>(args)...));
        T* s = static_cast<T*>(owned.back().get());
        listed.push_back(s);
        return s;
    }

    // The start and stop lists hear the manager from its creation, so they hold the start-up's too.
    void Start() {
        started.clear();
        stopped.clear();
        BuildLayout([&] {
            clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
            products = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
            products->LicensedProducts = {&licence};
            if (!chairItem) {
                chairItem = Item(41, FurnitureBoxTemplate());
            } else {
                furnitureManager->AllFurnitureData.push_back(chairItem);
            }
            manager = world->CreateGameObject("StoreServicesManager")->AddComponent<StoreServicesManager>();
            manager->Services = listed;
            manager->FastMovingStoreService = faster;
            manager->ServiceDidStarted.Add([this](StoreService* s) { started.push_back(s->ServiceID); });
            manager->ServiceDidStopped.Add([this](StoreService* s) { stopped.push_back(s->ServiceID); });
        });
        ASSERT_TRUE(manager->init);
    }

    // A new run of the game over the same folders; the services' counts start again.
    void Restart() {
        engine::Files::WaitForWrites();
        world.reset();
        ObjectSpawner::ClearSpawners();
        world = std::make_unique<engine::World>();
        for (StoreService* s : listed) {
            if (auto* c = dynamic_cast<CountingService*>(s)) {
                c->starts = c->stops = 0;
            }
        }
        Start();
    }

    // Game seconds pass on the day clock (the clock runs 100 game seconds per frame second).
    void GameSeconds(float seconds) {
        const float before = clock->CurrentTime();
        clock->_timeMultiplier = 100.0f;
        world->StepUntil([&] { return clock->CurrentTime() - before >= seconds; }, 100000, kFrame);
        clock->_timeMultiplier = 1.0f;
    }

    // A product box of cereal holding `count`, lying in the store under the cardbox spawner.
    CardboxGeneral* ProductBox(int count, glm::vec3 at) {
        engine::GameObject* drop = world->CreateGameObject("Drop");
        drop->transform()->SetPosition(at);
        return env->SpawnCardbox(cereal.cardboxPrefab, &cereal, count, drop->transform(), cardboxSpawner->transform(), true);
    }
    CardboxGeneral* FurnitureBox(glm::vec3 at) {
        engine::GameObject* drop = world->CreateGameObject("Drop");
        drop->transform()->SetPosition(at);
        return env->SpawnCardbox(chairItem->cardboxPrefab, chairItem, 1, drop->transform(), cardboxSpawner->transform(), true);
    }


    std::vector<std::unique_ptr<StoreService>> owned;
    std::vector<StoreService*> listed;
    CountingService* hire = nullptr;
    CountingService* secondHire = nullptr;
    CountingService* chore = nullptr;
    FasterMovingService* faster = nullptr;
    MoveCardboxesToWarehouse* moveBoxes = nullptr;
    RemoveEmptyCardboxesService* removeBoxes = nullptr;
    ProductData cereal;
    ProductLicenseData licence;
    FurnitureData* chairItem = nullptr;
    GameTimeManager* clock = nullptr;
    ProductManager* products = nullptr;
    StoreServicesManager* manager = nullptr;
    std::vector<std::string> started;
    std::vector<std::string> stopped;
};

} // namespace shopfloor::testing
