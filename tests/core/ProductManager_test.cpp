/*
 * Checks how the ProductManager finds and lists products, unlocks licences, and fills, pays for
 * and orders a cart. Most tests build products and licences in memory and hand them to a manager;
 * one reads scratch JSON files, and the last uses the shipped content. Listing the products also
 * gives each its licence, so whether a product is locked depends on GetAllProducts having run.
 * Buying needs a cart, a GameManager for the money and a delivery queue behind
 * CatalogueLinks::AddOrders, and the tests leave these out in turn to see that nothing is paid.
 */
#include "tests/core/CatalogueFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/catalogue/GunProductData.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "services/outside/AnalyticsService.h"

namespace shopfloor::testing {
namespace {

class ProductManagerTest : public CatalogueTest {
public:
    // Money is paid through the game manager (not started here: the save is already loaded).
    void AddGameManager() {
        // checkoutsForLevel is filled while the batch is still open, so whatever runs when the
        // batch ends finds it set.
        world->BeginCreationBatch();
        world->CreateGameObject("GameManager")->AddComponent<GameManager>()->checkoutsForLevel = {10, 25, 45};
        world->EndCreationBatch();
    }
};

TEST_F(ProductManagerTest, LookupKeepsTheFirstLicenceAndTheListTheLaterOne) {
    ProductData& p7 = Product(7);
    ProductData& p3 = Product(3);
    ProductData& other7 = Product(7);
    ProductLicenseData& first = License(0, 3, {&p7, &p3});
    // p7 stands in both licences, and other7 is a different object with the same id 7. The two
    // cases are treated differently by the lookup and by the list.
    ProductLicenseData& later = License(1, 1, {&other7, &p7});
    ProductManager* manager = Manager({&first, &later});

    EXPECT_EQ(manager->GetProductData(7), &p7);
    EXPECT_EQ(manager->GetProductData(3), &p3);
    engine::LogCapture log;
    // An unknown id gives null and a log line, so callers have to check the result.
    EXPECT_EQ(manager->GetProductData(99), nullptr);
    EXPECT_TRUE(log.Contains("ProductManager: no product with id 99"));

    // Before the start-up lists them, no product has a licence and all count as unlocked.
    EXPECT_EQ(p7.ProductLicense(), nullptr);
    EXPECT_TRUE(p7.IsUnlocked());
    const std::vector<ProductData*> expected{&p7, &p3, &other7, &p7};
    // The list follows the licences in their order and removes nothing: p7 appears twice and
    // other7 stays in, although the lookup keeps one product per id.
    EXPECT_EQ(manager->GetAllProducts(), expected);
    // Listing sets the licence on each product as it goes, so the last licence that names p7 wins.
    EXPECT_EQ(p7.ProductLicense(), &later);
    EXPECT_EQ(p3.ProductLicense(), &first);
    // p7 now has a licence that was not bought, so it counts as locked from here on.
    EXPECT_FALSE(p7.IsUnlocked());

    // By required level (later 1, first 3), ties in list order.
    const std::vector<ProductData*> sorted{&p7, &other7, &p7, &p3};
    // Both entries of p7 are the same object and so carry the later licence with level 1. That
    // puts both ahead of p3 with level 3, even the one listed under the first licence.
    EXPECT_EQ(manager->GetProductsSorted(), sorted);
}

// Saved shelves and orders name products by id, so a second file with an id already taken is a
// content fault: the lookup keeps the first and says which two files collide.
TEST_F(ProductManagerTest, TwoProductFilesWithOneIdAreRefusedWithALineNamingBothAndTheFirstIsKept) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("shopfloor-product-ids-" + std::to_string(::getpid()));
    // Clears anything left by an earlier run that had the same process id and stopped before its
    // own clean-up.
    fs::remove_all(root);
    fs::create_directories(root / "catalogue" / "products");
    const std::pair<const char*, int> files[] = {{"Butter", 10}, {"Candy", 10}, {"Beans", 11}};
    for (const auto& [name, id] : files) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is loaded.
        std::ofstream(root / "catalogue" / "products" / (std::string(name) + ".json"))
            << R"({"asset": "ProductData", "productId": )" << id
            << R"(, "unitPrice": 1.5, "boxNumber": 10, "marketPrice": 2.5, "productNameLocalizationKey": "PRODUCT_)"
            << name << "\"}";
    }
    // The loads below resolve their paths against this root, so it has to be switched first.
    engine::Resources::SetContentRoot(root);
    auto* butter = engine::Resources::Load<ProductData>("catalogue/products/Butter.json");
    auto* candy = engine::Resources::Load<ProductData>("catalogue/products/Candy.json");
    auto* beans = engine::Resources::Load<ProductData>("catalogue/products/Beans.json");
    ASSERT_TRUE(butter && candy && beans);

    // Butter listed by both licences is one file, not two with one id.
    ProductLicenseData& first = License(0, 0, {butter, candy});
    ProductLicenseData& second = License(1, 0, {beans, butter});
    engine::LogCapture log;
    ProductManager* manager = Manager({&first, &second});
    EXPECT_EQ(manager->GetProductData(10), butter);
    EXPECT_EQ(manager->GetProductData(11), beans);
    EXPECT_EQ(log.Count("ProductManager: catalogue/products/Candy.json has the product id 10 of "
                        "catalogue/products/Butter.json; the first is kept and catalogue/products/Candy.json left out"),
              1);
    // The shorter text would also match a line about Butter colliding with itself. One hit shows
    // that listing the same file twice raises none.
    EXPECT_EQ(log.Count("has the product id"), 1);

    // The shipped root again for the tests after; the products read here go with the scratch one.
    manager->productMap.clear();
    // The licences, like the lookup, must let go of these products before the root is switched
    // back, or they would hold pointers to objects that are gone.
    first.licensedProducts.clear();
    second.licensedProducts.clear();
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    fs::remove_all(root);
}

TEST_F(ProductManagerTest, ListsAreBuiltOnce) {
    ProductData& a = Product(1);
    auto& gun = Own<GunProductData>();
    // A gun product takes its place in the common list and is also returned by GetAllGunProducts,
    // which leaves out the plain product.
    gun.productId = 2;
    ProductLicenseData& license = License(0, 0, {&a, &gun});
    ProductManager* manager = Manager({&license});

    // Kept as a reference, so that its address can be compared with that of a later call.
    const std::vector<ProductData*>& all = manager->GetAllProducts();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(manager->GetAllGunProducts(), std::vector<GunProductData*>{&gun});
    EXPECT_EQ(manager->GetProductsSorted().size(), 2u);

    // A licence added later reaches only the freshly built list.
    ProductData& late = Product(3);
    ProductLicenseData& extra = License(1, 0, {&late});
    manager->LicensedProducts.push_back(&extra);
    // The same address and the same size show that the stored list is handed out again, although a
    // licence has been added since.
    EXPECT_EQ(&manager->GetAllProducts(), &all);
    EXPECT_EQ(manager->GetAllProducts().size(), 2u);
    EXPECT_EQ(manager->GetProductsSorted().size(), 2u);
    // GetAllProductsPriv builds a list from the current licences each time it is called here: the
    // two known products and the late one.
    EXPECT_EQ(manager->GetAllProductsPriv().size(), 3u);
}

TEST_F(ProductManagerTest, ItemsThatAreNoProductsAreLeftOutWithALogLine) {
    ProductData& a = Product(1);
    // Furniture is an item with a productId like a product, but it is not a ProductData, so a
    // licence can name it while the manager cannot list it.
    FurnitureData& shelf = Own<FurnitureData>();
    shelf.productId = 2;
    ProductLicenseData& license = License(5, 0, {&a, &shelf});
    engine::LogCapture log;
    ProductManager* manager = Manager({&license});
    EXPECT_EQ(manager->GetProductData(2), nullptr);
    EXPECT_EQ(manager->GetAllProducts(), std::vector<ProductData*>{&a});
    // Both the lookup and the list have been asked by now, and the item is still reported once,
    // not once per use.
    EXPECT_EQ(log.Count("ProductManager: licence 5 lists item 2, which is no store product; left out"), 1);
}

TEST_F(ProductManagerTest, UnlockingSavesRefreshesTheComputerAndTellsListeners) {
    ProductData& a = Product(1);
    ProductData& b = Product(2);
    ProductLicenseData& license = License(3, 0, {&a, &b});
    ProductManager* manager = Manager({&license});
    // Gives both products their licence. Without this they would count as unlocked from the start
    // and the check below would fail.
    manager->GetAllProducts();
    EXPECT_FALSE(a.IsUnlocked());

    // Each step notes how many analytics events were sent by then: the report comes last.
    services::AnalyticsService::Reset();
    services::AnalyticsService::Initialize();
    // Adds the number of events sent so far to each note in calls, which turns the order of the
    // steps into something that can be compared.
    auto reported = [] { return std::to_string(services::AnalyticsService::DesignEventNames().size()); };
    std::vector<std::string> calls;
    CatalogueLinks::RefreshLicensedProducts = [&](const std::vector<GeneralProduct*>& items) {
        EXPECT_EQ(items, (std::vector<GeneralProduct*>{&a, &b}));
        EXPECT_TRUE(saver->IsLicenseUnlocked(3)); // saved before the views refresh
        calls.push_back("refresh " + reported());
    };
    manager->OnNewLicenseBought.Add([&](ProductLicenseData& l) {
        EXPECT_EQ(&l, &license);
        calls.push_back("event " + reported());
    });

    // Remembered so that a changed index later shows that a save was written to another slot.
    int slot = DataSaver::GetLastSaveIndex();
    license.Unlock();
    // Both steps saw no analytics event yet: the views refresh first, then the listeners are told,
    // and the purchase is reported last.
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh 0", "event 0"}));
    // Reported by the licence itself, with no link set up by anyone.
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(), std::vector<std::string>{"PRODUCT_LICENSE_BUY_3"});
    EXPECT_NE(DataSaver::GetLastSaveIndex(), slot);
    auto written = ReadSlot(DataSaver::GetLastSaveIndex());
    ASSERT_TRUE(written);
    // Read from the slot file, so this shows that the licence reached the disk and not just the
    // saver's memory.
    EXPECT_EQ(*written->Get<engine::IntList>("PlayerData", "Player", "Licenses"), engine::IntList{3});
    EXPECT_TRUE(license.IsUnlocked());
    EXPECT_TRUE(a.IsUnlocked());
    EXPECT_TRUE(b.IsUnlocked());

    // Again: saved, refreshed and told once more; the list keeps one entry.
    calls.clear();
    slot = DataSaver::GetLastSaveIndex();
    // Called on the manager directly, this skips the licence's own report, so the number of events
    // stays at 1.
    manager->UnlockLicense(license);
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh 1", "event 1"}));
    EXPECT_EQ(services::AnalyticsService::DesignEventNames().size(), 1u) << "the manager alone reports nothing";
    EXPECT_NE(DataSaver::GetLastSaveIndex(), slot);
    EXPECT_EQ(saver->GetUnlockedLicenses(), std::vector<int>{3});
}

TEST_F(ProductManagerTest, UnlockWithoutAManagerOnlyLogs) {
    ProductLicenseData& license = License(3, 0, {});
    services::AnalyticsService::Reset();
    services::AnalyticsService::Initialize();
    engine::LogCapture log;
    // No manager was created in this test, so the licence has nobody to unlock it. It must then
    // stay locked and send no purchase event.
    license.Unlock();
    EXPECT_TRUE(log.Contains("License 3: no ProductManager to unlock it"));
    EXPECT_FALSE(license.IsUnlocked());
    EXPECT_TRUE(services::AnalyticsService::DesignEventNames().empty()) << "nothing bought, nothing reported";
}

TEST_F(ProductManagerTest, TheCartMergesItemsAndIsPaidIntoOrders) {
    ProductData& milk = Product(1, 2.5f, 10); // 25 a box
    FurnitureData& shelf = Own<FurnitureData>();
    shelf.productId = 4;
    shelf.unitPrice = 25.0f;
    shelf.boxNumber = 1;
    // The shelf is in no licence. The cart takes the item it is given and does not ask the lookup
    // for it.
    ProductManager* manager = Manager({&License(0, 0, {&milk})});
    AddGameManager();

    int footerUpdates = 0;
    // The links are callbacks that stand in for the computer's views and the delivery queue, so
    // the test can count and keep what the cart sends.
    CatalogueLinks::UpdateCartValue = [&](const StoreCart&) { ++footerUpdates; };
    std::vector<CartEntry> queued;
    CatalogueLinks::AddOrders = [&](const std::vector<CartEntry>& entries) { queued = entries; };
    int newOrders = 0;
    StoreCart::NewOrder.Add([&](const std::vector<CartEntry>& entries) { newOrders += static_cast<int>(entries.size()); });

    EXPECT_FALSE(manager->CanBuyCurrentCart()); // no cart before the computer's page made one
    manager->InitCart();
    StoreCart* cart = manager->GetStoreCart();
    ASSERT_TRUE(cart);
    manager->AddToCart(&milk, 1);
    manager->AddToCart(&shelf, 1);
    manager->AddToCart(&milk, 2);
    manager->AddToCart(&milk, 0);
    // Each of the four calls updates the footer, even the one that adds an amount of 0.
    EXPECT_EQ(footerUpdates, 4);
    ASSERT_EQ(cart->entries.size(), 2u);
    // 1 + 2 + 0 boxes of milk merge into one entry, which keeps its place ahead of the shelf.
    EXPECT_EQ(cart->entries[0].Amount(), 3);
    EXPECT_EQ(cart->entries[0].ProductType(), ProductType::StoreProduct);
    EXPECT_EQ(cart->entries[1].ProductType(), ProductType::Furniture);
    EXPECT_EQ(cart->entries[1].productId, 4);
    EXPECT_EQ(cart->GetProductsCount(), 4);
    // Three boxes of milk at 2.5 * 10 = 25 and one shelf at 25 make 100.
    EXPECT_FLOAT_EQ(cart->GetPrice(), 100.0f);

    // Exactly the saved 100 dollars: can be bought and leaves 0.
    EXPECT_TRUE(manager->CanBuyCurrentCart());
    manager->BuyCurrentCart();
    EXPECT_FLOAT_EQ(saver->GetDollars(), 0.0f);
    // The whole cart counts as one order done, while NewOrder hands over its two entries.
    EXPECT_EQ(saver->GetOrdersDone(), 1);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].product, &milk);
    EXPECT_EQ(newOrders, 2);
    // The manager is asked again instead of using the earlier cart pointer, since the purchase may
    // have put a new cart in its place.
    EXPECT_NE(manager->GetStoreCart(), nullptr);
    EXPECT_TRUE(manager->GetStoreCart()->entries.empty());
    // Emptying the cart after the purchase updates the footer once more.
    EXPECT_EQ(footerUpdates, 5);
    auto written = ReadSlot(DataSaver::GetLastSaveIndex());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written->Get<int>("Orders", "Orders", "DoneOrders"), 1);

    manager->AddToCart(&milk, 1);
    // One box costs 25 and the balance is 0.
    EXPECT_FALSE(manager->CanBuyCurrentCart());
    manager->ClearCurrentCart();
    EXPECT_TRUE(manager->GetStoreCart()->entries.empty());
}

TEST_F(ProductManagerTest, WithoutACartOrAQueueTheStepsAreLogged) {
    ProductData& milk = Product(1, 1.0f, 1);
    ProductManager* manager = Manager({&License(0, 0, {&milk})});
    engine::LogCapture log;
    // InitCart has not run yet, so both adding and buying stop with a log line instead of using a
    // null cart.
    manager->AddToCart(&milk, 1);
    manager->BuyCurrentCart();
    EXPECT_TRUE(log.Contains("ProductManager: no cart to add to"));
    EXPECT_TRUE(log.Contains("ProductManager: no cart to buy"));

    manager->InitCart();
    manager->AddToCart(&milk, 1);
    manager->BuyCurrentCart();
    EXPECT_TRUE(log.Contains("ProductManager: no GameManager to pay for the cart"));
    EXPECT_EQ(manager->GetStoreCart()->entries.size(), 1u); // nothing paid, nothing ordered
    EXPECT_FLOAT_EQ(saver->GetDollars(), 100.0f);

    // No delivery queue yet: nothing is paid, the cart keeps its entries and no order is placed.
    AddGameManager();
    int newOrders = 0;
    StoreCart::NewOrder.Add([&](const std::vector<CartEntry>&) { ++newOrders; });
    const int ordersDone = saver->GetOrdersDone();
    // Emptied so that the count of 1 and the missing ShowDollarsChange line below speak for this
    // purchase alone.
    log.Clear();
    // CanBuyCurrentCart looks at the money and not at the queue, so true here is no promise that
    // the purchase goes through.
    EXPECT_TRUE(manager->CanBuyCurrentCart()) << "the money covers it";
    manager->BuyCurrentCart();
    EXPECT_EQ(log.Count("ProductManager: no delivery queue to take the orders; the cart is not bought"), 1);
    EXPECT_FLOAT_EQ(saver->GetDollars(), 100.0f);
    EXPECT_EQ(manager->GetStoreCart()->entries.size(), 1u);
    // The queue must be checked before the money is taken. Otherwise the player would pay for
    // goods that nobody delivers.
    EXPECT_EQ(saver->GetOrdersDone(), ordersDone);
    EXPECT_EQ(newOrders, 0);
    EXPECT_FALSE(log.Contains("ShowDollarsChange"));

    // The cart asked directly keeps its orders too.
    manager->GetStoreCart()->ConfirmNewOrders();
    // ConfirmNewOrders makes the check itself as well, so calling it without the manager does not
    // lose the entries either.
    EXPECT_TRUE(log.Contains("StoreCart: no delivery queue takes the 1 orders; the cart keeps them"));
    EXPECT_EQ(manager->GetStoreCart()->entries.size(), 1u);
    EXPECT_EQ(saver->GetOrdersDone(), ordersDone);
    EXPECT_EQ(newOrders, 0);

    // Once a queue takes them, the same cart is bought.
    std::vector<CartEntry> queued;
    CatalogueLinks::AddOrders = [&](const std::vector<CartEntry>& entries) { queued = entries; };
    manager->BuyCurrentCart();
    // The milk costs 1 * 1, taken once: 100 - 1 = 99. The refused attempts before left no charge
    // behind.
    EXPECT_FLOAT_EQ(saver->GetDollars(), 99.0f);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].product, &milk);
    EXPECT_EQ(newOrders, 1);
    EXPECT_EQ(saver->GetOrdersDone(), ordersDone + 1);
    EXPECT_TRUE(manager->GetStoreCart()->entries.empty());
}

TEST(CartEntryTest, TimeCountsDownToZero) {
    CartEntry entry;
    entry.SetOrderTime(1.5f);
    EXPECT_FALSE(entry.DecreaseTime(1.0f));
    // 1.5 - 1 leaves 0.5 and the entry goes on waiting. The second call would reach -0.5, so the
    // time stops at 0 and the call reports that it has run out.
    EXPECT_TRUE(entry.DecreaseTime(1.0f));
    EXPECT_FLOAT_EQ(entry.RemainingOrderTime(), 0.0f);
    entry.Increase(2);
    EXPECT_EQ(entry.Amount(), 2);
    EXPECT_FLOAT_EQ(entry.GetPrice(), 0.0f); // not bound to an item yet
}

// The manager as the shipped content authors it.
TEST_F(ProductManagerTest, ShippedManagerFindsEveryProductOfItsLicences) {
    auto* prefab = engine::Resources::Load<engine::Template>("catalogue/ProductManager");
    ASSERT_TRUE(prefab);
    engine::GameObject* object = engine::Instantiate(prefab);
    ASSERT_TRUE(object);
    ProductManager* manager = object->GetComponent<ProductManager>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(ProductManager::Instance(), manager);
    ASSERT_FALSE(manager->LicensedProducts.empty());

    // Must come before the loop: this call gives the products the licences that the loop and the
    // sorted list rely on.
    const auto& all = manager->GetAllProducts();
    EXPECT_GE(all.size(), 24u);
    for (const ProductData* product : all) {
        // The lookup has to return the very same object. This fails if two shipped products share
        // an id, because the lookup would then return the first of them for both.
        EXPECT_EQ(manager->GetProductData(product->productId), product) << product->AssetPath();
        ASSERT_TRUE(product->ProductLicense()) << product->AssetPath();
    }
    // The sorted list runs from the first licence's level upward.
    const auto& sorted = manager->GetProductsSorted();
    for (size_t i = 1; i < sorted.size(); ++i) {
        // Neighbours may have equal levels, so the comparison allows equality; comparing each pair
        // is enough to prove the whole order.
        EXPECT_LE(sorted[i - 1]->ProductLicense()->requiredStoreLevel, sorted[i]->ProductLicense()->requiredStoreLevel);
    }
}

} // namespace
} // namespace shopfloor::testing
