/*
 * Pins down the rules of single catalogue records: prices, premium costs, names, unlocking and the
 * helpers that fill fields from file names. Most tests build records in memory with the fixture
 * and compare them with the saver's state, which the getters read anew at each call. The editing
 * aids need real asset names, so their fixture writes a small content folder and moves the content
 * root there for the length of a test.
 */
#include "tests/core/CatalogueFixture.h"

#include <fstream>
#include <stdexcept>

#include "core/catalogue/ProductClassData.h"
#include "core/catalogue/ProductProducerData.h"

namespace shopfloor::testing {
namespace {

using CatalogueRecords = CatalogueTest;

// The buying weight is the market price divided by the shelf price, so cheaper goods weigh more:
// 2.99 / 5.98 = 0.5. A price of 0 is divided as 0.01, which gives 299, though the shelf price
// itself still reads 0. The price limit is strict, so exactly 5.98 is already too dear.
TEST_F(CatalogueRecords, ShelfPriceWeightAndAffordabilityFollowTheSavedPrice) {
    struct Case {
        const char* what;
        float unitPrice;
        float savedPrice; // 0: none saved
        float storePrice;
        float buyWeight;
        bool affordable;
    };
    // Market price 2.99: clients accept prices below 2 x 2.99 = 5.98.
    const Case cases[] = {
        {"no saved price: the unit price", 0.99f, 0.0f, 0.99f, 2.99f / 0.99f, true},
        {"a saved cent stays a cent", 0.99f, 0.01f, 0.01f, 299.0f, true},
        {"at the market price", 0.99f, 2.99f, 2.99f, 1.0f, true},
        {"at twice the market price", 0.99f, 5.98f, 5.98f, 0.5f, false},
        {"free and unpriced weighs as a cent", 0.0f, 0.0f, 0.0f, 299.0f, true},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Saved prices are kept by product id, so each case takes a new id; a reused one would
        // find the price saved by the case before.
        ProductData& p = Product(++id, c.unitPrice);
        if (c.savedPrice != 0.0f) {
            p.SetMyStorePrice(c.savedPrice);
        }
        EXPECT_FLOAT_EQ(p.MyStorePrice(), c.storePrice);
        // The tolerance scales with the expected weight, about 0.003 at 299 and 0.000005 at 0.5,
        // so one bound suits both ends of the table.
        EXPECT_NEAR(p.GetProductBuyWeight(), c.buyWeight, c.buyWeight * 1e-5f);
        EXPECT_EQ(p.HasAvailablePrice(), c.affordable);
    }
}

TEST_F(CatalogueRecords, SettingTheShelfPriceSavesAtOnce) {
    ProductData& p = Product(7);
    const int slotBefore = DataSaver::GetLastSaveIndex();
    p.SetMyStorePrice(2.5f);
    // A save moves on to another slot, so a changed index shows that setting the price wrote the
    // game without a separate save call.
    EXPECT_NE(DataSaver::GetLastSaveIndex(), slotBefore);
    auto slot = ReadSlot(DataSaver::GetLastSaveIndex());
    ASSERT_TRUE(slot);
    const auto* prices = slot->Get<engine::StringDictionary>("PlayerData", "Player", "ProductPrices");
    ASSERT_TRUE(prices);
    // Both the id and the price are stored as text.
    EXPECT_EQ(prices->at("7"), "2.5");
}

TEST_F(CatalogueRecords, PricesBoxesAndPremiumCosts) {
    ProductData& p = Product(1, 1.8f, 12);
    EXPECT_FLOAT_EQ(p.GetPrice(), 1.8f);
    EXPECT_FLOAT_EQ(p.GetBoxPrice(), 21.6f);
    EXPECT_EQ(p.AmountInBox(), 12);
    // Market 2.99 with margin 0.5.
    EXPECT_FLOAT_EQ(p.MaxValue(), 4.485f);

    struct Case {
        const char* what;
        float countFactor;
        float factor; // 0: the product's own (1.01)
        float value;
        int premium;
    };
    // The rows with a count factor of 1 fit one plus the 0.5 steps between the value and market
    // price times factor, cut toward zero. With 2.99 x 1.01 = 3.0199, a value of 3.8 is 1.56 steps
    // up and costs 1 + 1 = 2; 3.0 is 0.04 steps below, which cuts to 0 and costs 1; 2.0 is 2.04
    // steps below and gives 1 - 2 = -1. Callers can therefore get zero or a negative premium for
    // low values.
    const Case cases[] = {
        {"just below the threshold 3.0199 still costs one", 1.0f, 0.0f, 3.0f, 1},
        {"a step above", 1.0f, 0.0f, 3.8f, 2},
        {"the highest price", 1.0f, 0.0f, 4.485f, 3},
        {"twice per step", 2.0f, 0.0f, 3.8f, 4},
        {"another factor", 1.0f, 1.2f, 4.0f, 1},
        {"far below truncates toward zero", 1.0f, 0.0f, 2.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.premiumCountFactor = c.countFactor;
        EXPECT_EQ(c.factor == 0.0f ? p.GetPremiumValue(c.value) : p.GetPremiumValue(c.factor, c.value), c.premium);
    }
    // Set again so that the checks below do not depend on which row ends the table.
    p.premiumCountFactor = 1.0f;
    EXPECT_EQ(p.MaxPremiumValue(), 3);

    // The first factor from 0.5 up whose highest price costs 3 is 1.0 (0.99 costs 4).
    p.RandomPremiumFactor(3);
    EXPECT_NEAR(p.premiumPriceFactor, 1.0f, 1e-4f);
    EXPECT_EQ(p.MaxPremiumValue(), 3);
    // No factor makes the highest price cost 100 premium, and the factor found before must then
    // stay as it was.
    p.RandomPremiumFactor(100);
    EXPECT_NEAR(p.premiumPriceFactor, 1.0f, 1e-4f);
}

TEST_F(CatalogueRecords, NamesAreKeysAndHintsAreLocalized) {
    struct Case {
        StorageType storage;
        const char* storageName;
        const char* destination;
    };
    const Case cases[] = {
        {StorageType::Shelf, "Shelf", "Place it on a shelf"},
        {StorageType::None, "", ""},
        {StorageType::CoffeeRobot, "Coffee robot", "Place it in the coffee robot"},
        {StorageType::Fridge, "Fridge", "Place it in a fridge"},
        {StorageType::ParkingMachine, "Parking machine", "Place it in the parking machine"},
    };
    ProductData& p = Product(3);
    p.productNameLocalizationKey = "PRODUCT_MILK";
    EXPECT_EQ(p.GetName(), "PRODUCT_MILK");
    // Without a linked class the product's own name key stands in, while a missing producer gives
    // an empty name.
    EXPECT_EQ(p.ProductClassName(), "PRODUCT_MILK");
    EXPECT_EQ(p.ProductProducerName(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.storage));
        p.storageType = c.storage;
        EXPECT_EQ(p.StorageTypeName(), c.storageName);
        EXPECT_EQ(p.GetDestinationLabel(), c.destination);
    }
    // A value outside the table is treated as a programming error and throws, unlike None, which
    // simply has no destination.
    p.storageType = static_cast<StorageType>(9);
    EXPECT_THROW(p.GetDestinationLabel(), std::logic_error);

    FurnitureData& f = Own<FurnitureData>();
    // Nothing was set on this record, so the name comes from the class defaults.
    EXPECT_EQ(f.GetName(), "Shelf");
    ProductLicenseData& l = License(0, 2, {});
    EXPECT_EQ(l.GetName(), "UI_LICENSE");
    EXPECT_EQ(l.GetRequiredLicenseLocalizationKey(), "UI_REQUIRED_LICENSE");
}

// Level and licence are separate gates. Furniture opens by store level alone; a licence needs its
// level to be on offer but opens only once its id is saved, and a licensed product follows its
// licence. A product without a licence is open from the start.
TEST_F(CatalogueRecords, UnlockingFollowsStoreLevelAndSavedLicences) {
    FurnitureData& fridge = Own<FurnitureData>();
    fridge.RequiredStoreLevel = 1;
    FurnitureData& shelf = Own<FurnitureData>();
    ProductLicenseData& license = License(4, 2, {});
    ProductData& licensed = Product(1);
    licensed.SetProductLicense(&license);
    ProductData& free = Product(2);

    struct Expect {
        bool shelf, fridge, licenceLevel, licence, licensed, free;
    };
    // Captures by reference and asks the records again on each call, so the steps below need only
    // change the saver.
    auto check = [&](const char* when, Expect e) {
        SCOPED_TRACE(when);
        EXPECT_EQ(shelf.IsUnlocked(), e.shelf);
        EXPECT_EQ(fridge.IsUnlocked(), e.fridge);
        EXPECT_EQ(license.HasRequiredStoreLevel(), e.licenceLevel);
        EXPECT_EQ(license.IsUnlocked(), e.licence);
        EXPECT_EQ(licensed.IsUnlocked(), e.licensed);
        EXPECT_EQ(free.IsUnlocked(), e.free);
    };
    check("level 0", {true, false, false, false, false, true});
    saver->IncreaseStoreLevel();
    check("level 1", {true, true, false, false, false, true});
    saver->IncreaseStoreLevel();
    check("level 2", {true, true, true, false, false, true});
    // The saved number is the licence's id, 4, not the level 2 it requires.
    saver->SetLicenseUnlocked(4);
    check("licence 4 saved", {true, true, true, true, true, true});
}

// Without a saver the getters must fall back and log, not crash: the shelf price becomes the unit
// price, and the licence counts as locked and out of reach even though it requires only level 0.
TEST_F(CatalogueRecords, RecordsNeedTheDataSaverToAnswer) {
    ProductData& p = Product(1, 1.5f);
    ProductLicenseData& license = License(2, 0, {});
    // The records belong to the fixture and not to the world, so they can still be asked
    // afterwards.
    world.reset(); // the data saver goes with its world
    // Started after the world is gone, so it catches the getters' messages and nothing from the
    // shutdown.
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(p.MyStorePrice(), 1.5f);
    EXPECT_FALSE(license.IsUnlocked());
    EXPECT_FALSE(license.HasRequiredStoreLevel());
    EXPECT_TRUE(log.Contains("Product 1: no DataSaver to read its price"));
    EXPECT_TRUE(log.Contains("License 2: no DataSaver to read the unlocked licences"));
}

// The editing aids work from the asset's file name.
class CatalogueEditingAids : public CatalogueTest {
public:
    // The base runs first because it makes the temporary folders and loads the game from the
    // shipped content; only then does the root move to the small folder.
    void SetUp() override {
        CatalogueTest::SetUp();
        folder = folders->Root() / "content";
        // The margin differs from the default 0.5 so that the copy check can tell whether it was
        // carried over.
        Write("items/12 Milk crate.json", R"({ "asset": "ProductData", "productId": 3, "marketMargin": 0.8 })");
        Write("items/Cereal.json", R"({ "asset": "ProductData", "productId": 3 })");
        Write("items/5 Big Shelf.json", R"({ "asset": "FurnitureData", "productPrefabName": "Nope" })");
        Write("items/cereal_bars.json", R"({ "asset": "ProductClassData" })");
        Write("items/Chokipik.json", R"({ "asset": "ProductProducerData", "productProducerName": "" })");
        engine::Resources::SetContentRoot(folder);
    }
    void TearDown() override {
        // The content root is shared by the whole process, so it goes back to the shipped folder
        // before the base tears down.
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        CatalogueTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((folder / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(folder / rel) << text;
    }
    fs::path folder;
};

TEST_F(CatalogueEditingAids, IdsNamesAndChecksComeFromTheFileName) {
    auto* crate = engine::Resources::Load<ProductData>("items/12 Milk crate");
    auto* cereal = engine::Resources::Load<ProductData>("items/Cereal");
    auto* shelf = engine::Resources::Load<FurnitureData>("items/5 Big Shelf");
    ASSERT_TRUE(crate && cereal && shelf);

    // The argument picks a word of the file name, counted from 0 and split at spaces. A word that
    // is no number, or an index past the last word, leaves the id alone.
    crate->FetchIdFromName(1); // "Milk" is no number
    EXPECT_EQ(crate->productId, 3);
    crate->FetchIdFromName(0);
    EXPECT_EQ(crate->productId, 12);
    cereal->FetchIdFromName(1); // one word only
    EXPECT_EQ(cereal->productId, 3);

    shelf->SetIdFromFirstStringInName();
    EXPECT_EQ(shelf->productId, 5);
    // The last word of the file name, here "Shelf", is put behind the given folder for both the
    // prefab and the sprite.
    shelf->SetProductPrefabNameAndSpritePathNameFromLastNameElement("Furniture");
    EXPECT_EQ(shelf->productPrefabName, "Furniture/Shelf");
    EXPECT_EQ(shelf->spritePathName, "Furniture/Shelf");
    // A blank folder adds no prefix and no slash.
    shelf->SetProductPrefabNameAndSpritePathNameFromLastNameElement("  ");
    EXPECT_EQ(shelf->productPrefabName, "Shelf");
    {
        // The temporary content has neither a prefab nor a sprite called Shelf, so both checks
        // must report one.
        engine::LogCapture log;
        shelf->CheckPrefabExist();
        shelf->CheckSpriteExist();
        EXPECT_TRUE(log.Contains("for productPrefabName Shelf not found prefab"));
        EXPECT_TRUE(log.Contains("for productSpriteName Shelf not found sprite"));
    }
    shelf->productPrefabName = "Decorations/Lamp";
    shelf->CopySpritePathNameFromProductPrefabName();
    EXPECT_EQ(shelf->spritePathName, "Decorations/Lamp");

    // Everything but the margin and the later fields.
    ProductData& copy = Own<ProductData>();
    // An unusual value set beforehand shows that the copy leaves this field alone; the margin
    // likewise stays at 0.5 although the crate has 0.8.
    copy.affordableFactor = 7.0f;
    copy.CopyFromProductData(*crate);
    EXPECT_EQ(copy.productId, 12);
    EXPECT_FLOAT_EQ(copy.marketMargin, 0.5f);
    EXPECT_FLOAT_EQ(copy.affordableFactor, 7.0f);

    auto* bars = engine::Resources::Load<ProductClassData>("items/cereal_bars");
    auto* producer = engine::Resources::Load<ProductProducerData>("items/Chokipik");
    ASSERT_TRUE(bars && producer);
    // The key is the file name in capitals behind a fixed prefix, so cereal_bars becomes
    // PRODUCTS_CEREAL_BARS.
    bars->SetProductClassNameFromObjectName();
    EXPECT_EQ(bars->productClassName, "PRODUCTS_CEREAL_BARS");
    // The file left this name empty, so the value can only come from the file name, whose case is
    // kept.
    producer->GetProductProducerNameFromName();
    EXPECT_EQ(producer->productProducerName, "Chokipik");
}

} // namespace
} // namespace shopfloor::testing
