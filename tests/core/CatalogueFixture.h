/*
 * Gives the catalogue tests a loaded game and short ways to make records for it. SetUp points the
 * engine at the shipped content before the save is loaded, and TearDown clears the static links
 * and order listeners that would otherwise reach the next test. Records made through Product,
 * License and Own belong to the fixture, so tests hold plain references and never free them.
 */
#pragma once
#include "tests/core/DataSaverFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/FurnitureData.h"
#include "core/GameManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "core/catalogue/StoreCart.h"
#include "engine/content/Resources.h"
#include "engine/localization/Localization.h"

namespace shopfloor::testing {

// A game loaded from the shipped save (100 dollars, store level 0, no licence) over the shipped
// content in English, with records made in the test.
class CatalogueTest : public DataSaverTest {
public:
    void SetUp() override {
        DataSaverTest::SetUp();
        engine::Platform::SetNetworkReachable(false);
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
        // Links are static, so they are emptied before Load starts a new game over them.
        CatalogueLinks::Clear();
        Load();
    }

    void TearDown() override {
        CatalogueLinks::Clear();
        StoreCart::NewOrder.Clear();
        DataSaverTest::TearDown();
    }

    // Fields not set here keep their class defaults, and tests count on those, such as the market
    // price of 2.99.
    ProductData& Product(int id, float unitPrice = 1.0f, int boxNumber = 10) {
        auto& p = Own<ProductData>();
        p.productId = id;
        p.unitPrice = unitPrice;
        p.boxNumber = boxNumber;
        p.productNameLocalizationKey = "PRODUCT_" + std::to_string(id);
        return p;
    }

    ProductLicenseData& License(int id, int requiredStoreLevel, std::vector<GeneralProduct*> items) {
        auto& l = Own<ProductLicenseData>();
        l.productId = id;
        l.requiredStoreLevel = requiredStoreLevel;
        l.licensedProducts = std::move(items);
        return l;
    }

    // A product manager over these licences, created as a scene creates it (fields before Awake).
    ProductManager* Manager(std::vector<ProductLicenseData*> licenses) {
        // The licences must be assigned before the batch ends, or the manager would wake without
        // them.
        world->BeginCreationBatch();
        auto* manager = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
        manager->LicensedProducts = std::move(licenses);
        world->EndCreationBatch();
        return manager;
    }

    template <class T>
    T& Own() {
        // Each record has its own heap allocation, so references stay valid when records_ grows.
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        records_.push_back(std::move(owned));
        return ref;
    }

private:
    std::vector<std::unique_ptr<engine::DataAsset>> records_;
};

} // namespace shopfloor::testing
