#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sound/SoundEngine.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Template.h"
#include "engine/core/LayerMask.h"
#include "engine/render/Animation.h"
#include "store/boxes/Cardbox.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/interactables/TrashBin.h"
#include "store/layout/ObjectSpawner.h"
#include "store/layout/Store.h"
#include "store/products/PickupProductsFromShelfAddon.h"
#include "tests/store/shelves/ShelfFixture.h"

namespace shopfloor::testing {

// The shelf store with what boxes talk to: a store listing the test's units, a box spawner with a
// safe area, a sound engine without banks (a played sound shows as its "no bank" warning), and
// boxes built in code with a chosen number of spots and the two clips.
class BoxTest : public ShelfTest {
public:
    static constexpr const char* kBoxTemplate = "_Prefabs/Cardboxes/ProductCardbox";
    static constexpr const char* kFurnitureBoxTemplate = "_Prefabs/Cardboxes/FurnitureCardbox";

    void TearDown() override {
        PickupProductsFromShelfAddon::PickedUpProduct.Clear();
        GameManager::OnPlaceProductOnCupboard.Clear();
        ShopProduct::CheckoutSeams() = {};
        ShelfTest::TearDown();
        ObjectSpawner::ClearSpawners();
    }

    // The shelf store plus the store, spawner and sound; `before` runs in the creation batch.
    void BuildBoxStore(const std::function<void()>& before = {}) {
        BuildShelfStore([&] {
            sound = world->CreateGameObject("SoundEngine")->AddComponent<SoundEngine>();
            store = world->CreateGameObject("Store")->AddComponent<Store>();
            environment->Store = store;
            engine::GameObject* spawnerGo = world->CreateGameObject("CardboxSpawner");
            spawnerGo->transform()->SetPosition({5, 0, 5});
            spawner = spawnerGo->AddComponent<ObjectSpawner>();
            spawner->SaveAreaLeft = world->CreateGameObject("SafeLeft", spawnerGo->transform())->transform();
            spawner->SaveAreaRight = world->CreateGameObject("SafeRight", spawnerGo->transform())->transform();
            spawner->SaveAreaLeft->SetLocalPosition({0, 1, 0});
            spawner->SaveAreaRight->SetLocalPosition({0, 1, 0});
            environment->CardboxSpawner = spawner;
            if (before) {
                before();
            }
        });
    }

    // A new empty world for the next case of a table (the old one goes first).
    void NewWorld() {
        world.reset();
        ObjectSpawner::ClearSpawners();
        world = std::make_unique<engine::World>();
    }

    // A product whose box kind is the shipped product box.
    ProductData* BoxedProduct(int id, ShelfPlacingType placing = ShelfPlacingType::Rows5xColumns4xHeight1,
                              StorageType storage = StorageType::Shelf) {
        ProductData* pd = Product(id, placing, storage);
        pd->cardboxPrefab = engine::Resources::Load<engine::Template>(kBoxTemplate);
        return pd;
    }

    // A box with `spotCount` spots and the "Open"/"Close" clips, of the kind of the template
    // `madeFrom` (none: a box of no kind). Call inside the creation batch or after it (then it
    // wakes at once).
    template <class T = Cardbox>
    T* Box(int spotCount, glm::vec3 position = {0, 0.3f, -2}, const std::string& name = "ProductCardbox",
           const char* madeFrom = kBoxTemplate) {
        T* box = Carryable<T>(name, position);
        box->SetTemplate(madeFrom ? engine::Resources::Load<engine::Template>(madeFrom) : nullptr);
        engine::GameObject* go = box->gameObject();
        auto* animation = go->AddComponent<engine::Animation>();
        animation->playAutomatically = false;
        for (const char* clip : {"Open", "Close"}) {
            auto c = std::make_shared<engine::AnimationClip>();
            c->name = clip;
            c->length = 0.3f;
            animation->AddClip(c);
        }
        box->Animation = animation;
        for (int i = 0; i < spotCount; ++i) {
            engine::GameObject* spot = world->CreateGameObject("Spot" + std::to_string(i), go->transform());
            spot->transform()->SetLocalPosition({0.1f * static_cast<float>(i), 0.05f, 0.0f});
            spot->transform()->SetLocalEulerAngles({0.0f, 10.0f * static_cast<float>(i), 0.0f});
            box->spots.emplace_back(spot->transform());
        }
        return box;
    }

    // A trash bin built as the store's content builds its one: a static box on the interaction
    // layer, 0.8 m high, with the trash point above it.
    TrashBin* Bin(const std::string& name, glm::vec3 position) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->transform()->SetPosition(position);
        auto* collider = go->AddComponent<engine::BoxCollider>();
        collider->SetSize({0.5f, 0.8f, 0.5f});
        collider->SetCenter({0.0f, 0.4f, 0.0f});
        auto* bin = go->AddComponent<TrashBin>();
        bin->defaultAction = ActionType::THROW;
        engine::GameObject* point = world->CreateGameObject("TrashPoint", go->transform());
        point->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
        bin->trashPoint = point->transform();
        return bin;
    }

    // A box of the shipped product box template, holding `count` products, dropped from `at`.
    CardboxGeneral* DropBox(int productId, int count, glm::vec3 at, const std::string& name) {
        ProductData* pd = BoxedProduct(productId);
        engine::GameObject* drop = world->CreateGameObject("Drop" + name);
        drop->transform()->SetPosition(at);
        CardboxGeneral* box = environment->SpawnCardbox(pd->cardboxPrefab, pd, count, drop->transform(),
                                                        spawner->transform(), true);
        if (box) {
            box->gameObject()->name = name;
        }
        return box;
    }

    int SoundsPlayed(const engine::LogCapture& log) const { return log.Count("no bank of type"); }

    static std::string L(const char* key) { return LocalizationManager::GetLocalizedString(key); }

    SoundEngine* sound = nullptr;
    Store* store = nullptr;
    ObjectSpawner* spawner = nullptr;
};

} // namespace shopfloor::testing
