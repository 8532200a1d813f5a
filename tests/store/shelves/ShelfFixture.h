#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/localization/Localization.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "store/layout/Environment.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/CountingCupboard.h"
#include "store/shelves/PriceLabel.h"
#include "store/shelves/Shelf.h"
#include "store/shelves/ShelfPlacing.h"
#include "store/shelves/ShelvesList.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/LoadSave.h"

namespace shopfloor::testing {

// One layout of a shelf: its placing type and how many spots it has.
struct LayoutSpec {
    ShelfPlacingType type;
    int spots;
};

// The shelves of one group, each with its layouts (the first is the default).
using GroupSpec = std::vector<std::vector<LayoutSpec>>;

// The store of StoreTest with what shelves talk to: a data saver loaded from the shipped save in the
// test's own folders, a product manager knowing the test's products, the environment with the
// shipped price-label template, and shelving units built in code from layout specs. Products are
// copies of a shipped product template, made by the product manager as the game makes them.
class ShelfTest : public StoreTest {
public:
    void SetUp() override {
        StoreTest::SetUp();
        engine::Platform::SetNetworkReachable(false);
        engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
        furniture = &Own<FurnitureData>();
        furniture->productId = 7;
        furniture->storageType = StorageType::Shelf;
        furniture->productJumpHeight = 0.1f;
    }

    void TearDown() override {
        DataSaver::OnDataLoaded.Clear();
        Shelf::OnPlaceProduct.Clear();
        PriceLabel::OnInteraction.Clear();
        StoreTest::TearDown();
        PriceLabel::ClearInstances();
    }

    // The store, the save loaded; `before` runs inside the creation batch (build units there).
    void BuildShelfStore(const std::function<void()>& before = {}) {
        Build([&] {
            saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
            saver->useCloudSave = false;
            products = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
            environment = world->CreateGameObject("Environment")->AddComponent<Environment>();
            environment->PricePrefab = engine::Resources::Load<engine::Template>("_Prefabs/PriceLabel");
            if (before) {
                before();
            }
        });
        LoadSave();
        for (ProductData* pd : productRecords) {
            products->productMap[pd->productId] = pd;
        }
    }

    void LoadSave() {
        ASSERT_TRUE(SynchroniseAndLoad(*world, *saver, kFrame));
        ASSERT_TRUE(saver->IsDataLoaded());
        // The tests count the units they save themselves: the new player's unit leaves the first
        // save (a restart reads what the test saved).
        if (!seedUnitRemoved) {
            saver->data.Remove("Shelves", "Shelves", "Shelf_0");
            saver->data.Set("Shelves", "Shelves", "ShelvesNumber", int32_t{0});
            seedUnitRemoved = true;
        }
    }
    bool seedUnitRemoved = false;

    // A product of the catalogue, made from the shipped butter template.
    ProductData* Product(int id, ShelfPlacingType placing, StorageType storage = StorageType::Shelf) {
        auto& pd = Own<ProductData>();
        pd.productId = id;
        pd.productNameLocalizationKey = "PRODUCT_" + std::to_string(id);
        pd.productPrefabName = "Products/Butter";
        pd.shelfPlacingType = placing;
        pd.storageType = storage;
        pd.unitPrice = 1.5f;
        pd.marketPrice = 2.99f;
        pd.boxNumber = 10;
        productRecords.push_back(&pd);
        if (products) {
            products->productMap[id] = &pd;
        }
        return &pd;
    }

    // A unit at `position` with one group per spec; call inside the creation batch.
    template <class T = Cupboard>
    T* Unit(const std::string& name, glm::vec3 position, const std::vector<GroupSpec>& groups) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->SetSize({1.2f, 1.6f, 0.5f});
        auto* unit = go->AddComponent<T>();
        unit->furnitureData = furniture;
        for (size_t g = 0; g < groups.size(); ++g) {
            engine::GameObject* groupGo = world->CreateGameObject("Group" + std::to_string(g), go->transform());
            auto* group = groupGo->AddComponent<ShelvesList>();
            group->ClientPosition = world->CreateGameObject("Client", groupGo->transform())->transform();
            for (size_t s = 0; s < groups[g].size(); ++s) {
                group->Shelves.emplace_back(MakeShelf(groupGo->transform(), static_cast<float>(s) * 0.4f, groups[g][s]));
            }
            unit->ShelvesParts.emplace_back(group);
        }
        return unit;
    }

    Shelf* MakeShelf(engine::Transform* parent, float height, const std::vector<LayoutSpec>& layouts) {
        engine::GameObject* go = world->CreateGameObject("Shelf", parent);
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->transform()->SetLocalPosition({0.0f, height, 0.0f});
        go->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 0.05f, 0.4f});
        auto* shelf = go->AddComponent<Shelf>();
        shelf->defaultAction = ActionType::PUT_ON;
        shelf->productPricePosition = world->CreateGameObject("Price", go->transform())->transform();
        for (const LayoutSpec& spec : layouts) {
            engine::GameObject* layoutGo = world->CreateGameObject("Layout", go->transform());
            auto* placing = layoutGo->AddComponent<ShelfPlacing>();
            placing->PlacingType = spec.type;
            for (int i = 0; i < spec.spots; ++i) {
                engine::GameObject* spot = world->CreateGameObject("Spot" + std::to_string(i), layoutGo->transform());
                spot->transform()->SetLocalPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
                placing->spots.emplace_back(spot->transform());
            }
            shelf->ShelfPlacings.emplace_back(placing);
        }
        return shelf;
    }

    // A new product of pd, lying loose as a box would hand it over.
    ShopProduct* Spawn(ProductData* pd) {
        ShopProduct* sp = products->SpawnProduct(pd);
        EXPECT_TRUE(sp) << "product " << pd->productId;
        return sp;
    }

    // The player puts one product of pd on the shelf as a box does: next spot, add, jump there.
    ShopProduct* Stock(Shelf* shelf, ProductData* pd) {
        engine::Transform* spot = shelf->GetNextSpot(pd);
        if (!spot) {
            return nullptr;
        }
        ShopProduct* sp = Spawn(pd);
        shelf->AddProduct(sp, spot, true, true);
        sp->PlaceOnSpot(spot, ShopProduct::Location::OnShelf, shelf->GetJumpHeight(), true, true);
        return sp;
    }

    // The index of the spot a product stands on, in the shelf's layout in use; -1 for none.
    static int SpotIndex(Shelf* shelf, ShopProduct* sp) {
        for (size_t i = 0; i < shelf->productSpots.size(); ++i) {
            if (shelf->productSpots[i].Get() == sp->MySpot()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static int Decorations(engine::Transform* spot) {
        int n = 0;
        for (engine::Transform* child : spot->children()) {
            n += child->gameObject()->name == Shelf::DecorationName && !child->gameObject()->IsDestroying() ? 1 : 0;
        }
        return n;
    }

    template <class T>
    T& Own() {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        owned_.push_back(std::move(owned));
        return ref;
    }

    DataSaver* saver = nullptr;
    ProductManager* products = nullptr;
    Environment* environment = nullptr;
    FurnitureData* furniture = nullptr;
    std::vector<ProductData*> productRecords;

private:
    std::vector<std::unique_ptr<engine::DataAsset>> owned_;
};

} // namespace shopfloor::testing
