/*
 * Checks the shipped content folder itself, so a bad record or a broken link between records fails
 * here and not in play. LoadFolder turns each JSON file of a catalogue folder into a record
 * through engine::Resources, and the tests hold those lists against each other: products against
 * the licences that list them, then furniture storage against the levels at which licences open.
 * The fixture must have set the content roots and English first, because both the loading and the
 * name checks go through that shared state. Expectations about one record run under a trace with
 * its asset path, so a failure names the file to mend.
 */
#include "tests/core/CatalogueFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "engine/content/Sprite.h"
#include "engine/content/Template.h"

namespace shopfloor::testing {
namespace {

// The shipped catalogue: every record loads, finds its picture and template, has an English name
// and fits the rest of the catalogue.
class ShippedCatalogue : public CatalogueTest {
public:
    // A record that does not load fails the test but is left out of the result, so callers can
    // dereference every pointer they get. Subfolders are not searched.
    template <class T>
    std::vector<T*> LoadFolder(const std::string& folder) {
        std::vector<T*> records;
        for (const auto& file : fs::directory_iterator(fs::path(SHOPFLOOR_CONTENT_DIR) / folder)) {
            if (file.path().extension() != ".json") {
                continue;
            }
            const std::string path = folder + "/" + file.path().filename().string();
            T* record = engine::Resources::Load<T>(path);
            EXPECT_TRUE(record) << path;
            if (record) {
                records.push_back(record);
            }
        }
        // Directory iteration has no fixed order. Sorting by id makes failures repeatable and lets
        // the licence checks compare neighbours by index.
        std::sort(records.begin(), records.end(), [](T* a, T* b) { return a->productId < b->productId; });
        return records;
    }

    // A lookup that hands back the key itself counts as untranslated, so the text must exist, be
    // non-empty and differ from its key.
    static bool English(const std::string& key) {
        return engine::Localization::Current().HasEntry(LocalizationManager::LocalizationTable, key) &&
               !LocalizationManager::GetLocalizedString(key).empty() && LocalizationManager::GetLocalizedString(key) != key;
    }

    // Picture, template and cardbox of an orderable item.
    static void ExpectAssets(GeneralProduct& item) {
        SCOPED_TRACE(item.AssetPath());
        EXPECT_TRUE(item.ProductSprite());
        EXPECT_TRUE(item.ProductPrefab());
        EXPECT_TRUE(item.CardboxPrefab());
        EXPECT_GT(item.unitPrice, 0.0f);
        EXPECT_GT(item.boxNumber, 0);
    }

    template <class T>
    static void ExpectUniqueIds(const std::vector<T*>& records, const char* what) {
        // insert() reports false for an id already seen, so the second holder is the one named.
        // Uniqueness covers just the list passed in: a product and a licence may share an id.
        std::set<int> ids;
        for (const T* r : records) {
            EXPECT_TRUE(ids.insert(r->productId).second) << what << " id " << r->productId << " twice: " << r->AssetPath();
        }
    }
};

TEST_F(ShippedCatalogue, ProductsAreSoundAndEachInOneLicence) {
    const auto products = LoadFolder<ProductData>("catalogue/products");
    const auto licenses = LoadFolder<ProductLicenseData>("catalogue/licenses");
    EXPECT_GE(products.size(), 24u);
    ExpectUniqueIds(products, "product");
    ExpectUniqueIds(licenses, "licence");

    // Counted by address, so this relies on a licence's item and the record from LoadFolder being
    // the same object.
    std::map<const GeneralProduct*, int> listings;
    for (ProductLicenseData* license : licenses) {
        SCOPED_TRACE(license->AssetPath());
        EXPECT_TRUE(license->ProductSprite());
        EXPECT_TRUE(English(license->GetName()));
        EXPECT_TRUE(English(license->GetRequiredLicenseLocalizationKey()));
        EXPECT_FALSE(license->licensedProducts.empty());
        for (const GeneralProduct* item : license->licensedProducts) {
            ++listings[item];
        }
    }
    // Licences numbered from 0 without gaps, each needing a higher level than the one before.
    for (size_t i = 0; i < licenses.size(); ++i) {
        // The list is sorted by id, so index and id must agree: ids 0, 1, 3 would fail at index 2.
        EXPECT_EQ(licenses[i]->LicenseId(), static_cast<int>(i));
        if (i > 0) {
            EXPECT_GT(licenses[i]->requiredStoreLevel, licenses[i - 1]->requiredStoreLevel);
            EXPECT_GT(licenses[i]->GetPrice(), licenses[i - 1]->GetPrice());
        }
    }
    // Stops the test before licenses[0] is read from an empty list.
    ASSERT_FALSE(licenses.empty());
    EXPECT_EQ(licenses[0]->requiredStoreLevel, 0); // the first goods are in reach of a new store

    std::set<StorageType> storages;
    for (ProductData* product : products) {
        SCOPED_TRACE(product->AssetPath());
        ExpectAssets(*product);
        // operator[] gives 0 for a product no licence lists, so a forgotten product fails just as
        // one listed twice does.
        EXPECT_EQ(listings[product], 1);
        EXPECT_TRUE(English(product->GetName()));
        EXPECT_FALSE(product->GetDestinationLabel().empty());
        EXPECT_FALSE(product->StorageTypeName().empty());
        // Bought for less than it sells for, and a box fits a new store's budget.
        EXPECT_GT(product->marketPrice, product->unitPrice * 1.4f);
        // Half of the 100 dollars in the shipped save; 25 pieces at 2.00 would just pass.
        EXPECT_LE(product->GetBoxPrice(), 50.0f);
        storages.insert(product->StorageType());
    }
    // Equality works both ways: each of these storage types needs at least one product, and no
    // product may have another type, None included.
    EXPECT_EQ(storages, (std::set<StorageType>{StorageType::Shelf, StorageType::CoffeeRobot, StorageType::Fridge,
                                                StorageType::ParkingMachine}));
}

TEST_F(ShippedCatalogue, FurnitureHoldsEveryKindOfProductAndDecorationsPay) {
    const auto furniture = LoadFolder<FurnitureData>("catalogue/furniture");
    const auto decorations = LoadFolder<FurnitureData>("catalogue/decorations");
    // Furniture and decorations share one id range, so they are checked as one list; the copy
    // leaves furniture alone for the loop below.
    std::vector<FurnitureData*> together = furniture;
    together.insert(together.end(), decorations.begin(), decorations.end());
    ExpectUniqueIds(together, "furniture or decoration");

    std::map<StorageType, int> lowestLevel;
    for (FurnitureData* item : furniture) {
        SCOPED_TRACE(item->AssetPath());
        ExpectAssets(*item);
        EXPECT_TRUE(English(item->GetName()));
        EXPECT_EQ(item->IncomeBonus, 0);
        // The first item of a storage type sets the level and later ones can only lower it: levels
        // 3 and then 1 leave 1.
        auto [it, added] = lowestLevel.try_emplace(item->StorageType(), item->RequiredStoreLevel);
        it->second = std::min(it->second, item->RequiredStoreLevel);
    }
    // Each product can be stored once its licence can be bought.
    for (ProductData* product : LoadFolder<ProductData>("catalogue/products")) {
        SCOPED_TRACE(product->AssetPath());
        // Ends the test when a product's storage type has no furniture. Otherwise operator[]
        // further down would add the type with level 0 and the comparison would pass.
        ASSERT_TRUE(lowestLevel.count(product->StorageType()));
    }
    for (ProductLicenseData* license : LoadFolder<ProductLicenseData>("catalogue/licenses")) {
        for (GeneralProduct* item : license->licensedProducts) {
            auto* product = dynamic_cast<ProductData*>(item);
            ASSERT_TRUE(product);
            // A licence that opens at level 2 with a fridge product needs some fridge of level 2
            // or lower, or the goods could be bought with nowhere to put them.
            EXPECT_LE(lowestLevel[product->StorageType()], license->requiredStoreLevel) << product->AssetPath();
        }
    }
    EXPECT_EQ(lowestLevel[StorageType::Shelf], 0);

    EXPECT_FALSE(decorations.empty());
    for (FurnitureData* item : decorations) {
        SCOPED_TRACE(item->AssetPath());
        ExpectAssets(*item);
        EXPECT_TRUE(English(item->GetName()));
        EXPECT_GT(item->IncomeBonus, 0);
        // Decorations store nothing and pay through their income bonus, the reverse of the
        // furniture above.
        EXPECT_EQ(item->StorageType(), StorageType::None);
    }
}

} // namespace
} // namespace shopfloor::testing
