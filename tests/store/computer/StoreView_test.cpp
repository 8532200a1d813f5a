/*
 * Drives the store page of the in-game computer and checks grid height, entry texts, the amount
 * stepper, the cart and locked products. The height cases need only a bare view; the other tests
 * share a fixture that builds the computer and a product grid before each test. Products go in
 * through PopulateWithProducts, taps go to widgets found by a name that ends in the product id,
 * and results are read from the entries, the cart, the log and the last sound. The view must be
 * filled before a tap, since filling creates the entries and their buttons.
 */
#include "tests/store/computer/ComputerFixture.h"

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "store/computer/ProductEntry.h"

namespace shopfloor::testing {
namespace {

// ---- Grid height ------------------------------------------------------------------------------------

struct HeightCase {
    int number;
    int columns;
    float height;
};

// A value-parameterised suite without the computer fixture: the calculation is checked on a view
// that was never filled or placed in a scene.
class GridHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(GridHeight, PaddingRowsAndTheGapsBetweenThem) {
    const HeightCase& c = GetParam();
    StoreView view;
    EXPECT_FLOAT_EQ(view.CalculateHeight(c.number, c.columns), c.height);
}

// Rows are the number divided by the columns, rounded up, and gaps are one fewer than rows. Ten
// items in 3 columns make 4 rows and 3 gaps: 80 + 1696 + 75 = 1851. The 3 and 4 item cases sit on
// either side of a full row, and zero items must not yield a negative gap.
INSTANTIATE_TEST_SUITE_P(StoreView, GridHeight,
                         ::testing::Values(HeightCase{10, 3, 80.0f + 4 * 424.0f + 3 * 25.0f}, // 1851
                                           HeightCase{0, 3, 80.0f},                          // no rows, no gap
                                           HeightCase{1, 3, 80.0f + 424.0f},                 // one row, no gap
                                           HeightCase{3, 3, 80.0f + 424.0f},
                                           HeightCase{4, 3, 80.0f + 2 * 424.0f + 25.0f},
                                           HeightCase{5, 1, 80.0f + 5 * 424.0f + 4 * 25.0f}));

// ---- Filling a grid ---------------------------------------------------------------------------------

class ProductGrid : public ComputerTest {
public:
    // The base set-up and the computer must exist before the grid is made. A failed assertion here
    // ends the set-up and keeps the test body from running, so the tests can use the view without
    // a null check.
    void SetUp() override {
        ComputerTest::SetUp();
        BuildComputer();
        view = Grid<ProductStoreView>("ProductStoreView", "_Prefabs/UI/ProductEntry.json");
        ASSERT_NE(view->ProductEntryPrefab, nullptr);
    }
    // Gives the listed ids one price and box size, 1.5 and 12, for tests where only identity or
    // order matters.
    std::vector<GeneralProduct*> Products(std::initializer_list<int> ids) {
        std::vector<GeneralProduct*> list;
        for (int id : ids) {
            list.push_back(Product(id, 1.5f, 12));
        }
        return list;
    }
    float ContentHeight() const { return view->ContentCotainer->rect().size().y; }
    static std::string TextOf(const engine::Handle<engine::ui::Text>& text) { return text ? text->text : "<none>"; }

    ProductStoreView* view = nullptr;
};

TEST_F(ProductGrid, TheContentHeightFitsTheEntriesHeldAndIsSetNotAddedOnEachFill) {
    // The extra height is added once on top of the rows. Four products in 3 columns give 2 rows:
    // 80 + 848 + 25 + 30 = 983.
    view->extraHeight = 30.0f;
    view->PopulateWithProducts(Products({0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(ContentHeight(), view->CalculateHeight(4, 3) + 30.0f);
    // A second fill appends; the height follows all seven, it does not stack on the first.
    view->PopulateWithProducts(Products({4, 5, 6}));
    // Seven products give 3 rows: 80 + 1272 + 50 + 30 = 1432. Adding the second fill's own height
    // to the first would give far more.
    EXPECT_FLOAT_EQ(ContentHeight(), view->CalculateHeight(7, 3) + 30.0f);
    // Nothing new: the height stays.
    view->PopulateWithProducts({});
    EXPECT_FLOAT_EQ(ContentHeight(), view->CalculateHeight(7, 3) + 30.0f);

    // Entries keep the order of filling across both calls, which other tests rely on when they
    // pick an entry by index.
    std::vector<int> ids;
    for (BaseProductEntry* entry : view->Entries()) {
        ids.push_back(entry->CurrentProduct()->ProductId());
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(ProductGrid, AnEntryShowsItsProductAndIsNamedAfterItForScripts) {
    ProductData* milk = Product(7, 1.25f, 12);
    milk->storageType = StorageType::Fridge;
    milk->UiEntryBackgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    view->PopulateWithProducts({milk});
    ASSERT_EQ(view->Entries().size(), 1u);
    // The view hands out base entries; the texts and images checked below belong to the derived
    // type, so the cast must succeed first.
    auto* entry = dynamic_cast<ProductEntry*>(view->Entries()[0]);
    ASSERT_NE(entry, nullptr);

    // The buttons carry the product id as well, so that a tap can address one entry among several.
    // Renaming them breaks every lookup by name in these tests.
    EXPECT_EQ(entry->gameObject()->name, "ProductEntry_7");
    for (const char* name : {"Plus_7", "Minus_7", "AddToCart_7"}) {
        EXPECT_NE(Widget(name), nullptr) << name;
    }
    EXPECT_EQ(TextOf(entry->UnitPrice), "<sprite=0> 1.25");
    EXPECT_EQ(TextOf(entry->TotalPrice), "<sprite=0> 15"); // 1.25 x 12 x 1 box
    EXPECT_EQ(TextOf(entry->CurrentAmount), "1");
    EXPECT_EQ(TextOf(entry->BoxAmount), "12");
    EXPECT_EQ(TextOf(entry->Display), LocalizationManager::GetLocalizedString("FURNITURE_FRIDGE"));
    EXPECT_EQ(TextOf(entry->ProductName), LocalizationManager::GetLocalizedString("PRODUCT_7"));
    EXPECT_EQ(entry->Background->color, milk->UiEntryBackgroundColor);
    EXPECT_FALSE(entry->LockedObjects[0]->activeSelf());
}

// ---- The amount stepper and the cart -----------------------------------------------------------------

struct StepperCase {
    const char* name;
    // Taps in order: '+' or '-'.
    const char* taps;
    int amount;
    const char* total;
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class Stepper : public ProductGrid, public ::testing::WithParamInterface<StepperCase> {};

TEST_P(Stepper, TapsChangeTheBoxesAndTheTotal) {
    const StepperCase& c = GetParam();
    view->PopulateWithProducts({Product(3, 0.75f, 10)});
    BaseProductEntry* entry = view->Entries()[0];
    for (const char* t = c.taps; *t; ++t) {
        // The sound is forgotten before each tap, so the click found afterwards belongs to this
        // tap. A minus at zero must click too, though the amount stays put.
        ForgetClip();
        ASSERT_TRUE(TapWidget(*t == '+' ? "Plus_3" : "Minus_3"));
        EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::CLICK)) << "tap " << (t - c.taps);
    }
    EXPECT_EQ(entry->currentAmount, c.amount);
    EXPECT_EQ(TextOf(entry->CurrentAmount), std::to_string(c.amount));
    EXPECT_EQ(TextOf(entry->TotalPrice), std::string("<sprite=0> ") + c.total);
}

// One box costs 0.75 x 10 = 7.5 and the amount starts at 1. "--++" goes 1, 0, 0, 1, 2 and ends at
// 15; without the floor at zero it would end at 1 box. Twelve taps up give 13 boxes, 97.5.
INSTANTIATE_TEST_SUITE_P(ProductGrid, Stepper,
                         ::testing::Values(StepperCase{"Untouched", "", 1, "7.5"},
                                           StepperCase{"TwoMore", "++", 3, "22.5"},
                                           StepperCase{"DownToZero", "-", 0, "0"},
                                           StepperCase{"NeverBelowZero", "---", 0, "0"},
                                           StepperCase{"BackUpFromZero", "--++", 2, "15"},
                                           StepperCase{"NoUpperLimit", "++++++++++++", 13, "97.5"}),
                         [](const ::testing::TestParamInfo<StepperCase>& info) { return std::string(info.param.name); });

TEST_F(ProductGrid, AddingToTheCartMergesLinesAndKeepsTheEntrysAmount) {
    view->PopulateWithProducts(Products({1, 2}));
    engine::LogCapture log;
    ASSERT_TRUE(TapWidget("Plus_1"));
    ASSERT_TRUE(TapWidget("AddToCart_1")); // 2 boxes
    ASSERT_TRUE(TapWidget("AddToCart_1")); // 2 more, same line
    ASSERT_TRUE(TapWidget("AddToCart_2")); // 1 box
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::CLICK));
    // The log counts one message per accepted tap with the amount added by that tap, 2 and 2, not
    // the merged line's 4.
    EXPECT_EQ(log.Count("Adding to cart! 2"), 2);
    EXPECT_EQ(log.Count("Adding to cart! 1"), 1);

    const StoreCart* cart = productManager->GetStoreCart();
    ASSERT_EQ(cart->entries.size(), 2u);
    // The two taps on product 1 share one line, 2 + 2 = 4, and product 2 gets its own after it.
    EXPECT_EQ(cart->entries[0].amount, 4);
    EXPECT_EQ(cart->entries[1].amount, 1);
    // Adding does not reset the stepper, so a repeated tap orders the same amount again.
    EXPECT_EQ(view->Entries()[0]->currentAmount, 2);
}

TEST_F(ProductGrid, AZeroBoxLineIsRefusedWithTheWrongSound) {
    view->PopulateWithProducts(Products({5}));
    ASSERT_TRUE(TapWidget("Minus_5"));
    // The minus tap has just played its click; forgetting it leaves the refused order as the
    // source of the sound checked below.
    ForgetClip();
    engine::LogCapture log;
    ASSERT_TRUE(TapWidget("AddToCart_5"));
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::WRONG));
    EXPECT_TRUE(productManager->GetStoreCart()->entries.empty());
    EXPECT_FALSE(log.Contains("Adding to cart!"));
}

// ---- Locked products and refreshing --------------------------------------------------------------------

TEST_F(ProductGrid, ALockedProductNamesItsLicenceFromOneAndGreysOutUntilTheLicenceIsBought) {
    ProductLicenseData* license = License(0, 0, 0.0f);
    ProductData* locked = Product(4, 2.0f, 6, license);
    ProductData* free = Product(5, 2.0f, 6);
    // The link is set in both directions: the product was made with its licence, and the licence
    // lists the product.
    license->licensedProducts = {locked};
    view->PopulateWithProducts({locked, free});
    auto* lockedEntry = dynamic_cast<ProductEntry*>(view->Entries()[0]);
    auto* freeEntry = dynamic_cast<ProductEntry*>(view->Entries()[1]);
    ASSERT_TRUE(lockedEntry && freeEntry);

    EXPECT_TRUE(lockedEntry->LockedObjects[0]->activeSelf());
    // Licence ids count from zero while the label counts from one, so licence 0 reads as 1.
    EXPECT_EQ(TextOf(lockedEntry->LockedInfo), LocalizationManager::GetLocalizedString("UI_REQUIRED_LICENSE") + " 1");
    const engine::Color grey{0.75f, 0.75f, 0.75f, 1.0f};
    EXPECT_EQ(lockedEntry->ProductName->color, grey);
    EXPECT_EQ(lockedEntry->ProductImage->color, grey);
    // Locked, the entry still shows what the product costs.
    EXPECT_EQ(TextOf(lockedEntry->UnitPrice), "<sprite=0> 2");
    // The locked cover takes the tap: the product cannot be ordered.
    ASSERT_TRUE(TapWidget("AddToCart_4"));
    EXPECT_TRUE(productManager->GetStoreCart()->entries.empty());
    EXPECT_FALSE(freeEntry->LockedObjects[0]->activeSelf());

    // The unlock goes into the save first, then the listed product is refreshed; in the other
    // order the refresh would still meet a locked licence.
    saver->SetLicenseUnlocked(0);
    view->RefreshProductStates({locked});
    EXPECT_FALSE(lockedEntry->LockedObjects[0]->activeSelf());
    EXPECT_EQ(lockedEntry->ProductName->color, engine::ui::Colors::white);
    ASSERT_TRUE(TapWidget("AddToCart_4"));
    ASSERT_EQ(productManager->GetStoreCart()->entries.size(), 1u);
    EXPECT_EQ(productManager->GetStoreCart()->entries[0].product, locked);
}

TEST_F(ProductGrid, RefreshingResetsTheAmountsOfTheListedProductsOnly) {
    std::vector<GeneralProduct*> products = Products({1, 2});
    view->PopulateWithProducts(products);
    ASSERT_TRUE(TapWidget("Plus_1"));
    ASSERT_TRUE(TapWidget("Plus_2"));
    // Both amounts are 2 here. Naming the second product resets it to 1 and leaves the first at 2;
    // the call without a list then resets the first as well.
    view->RefreshProductStates({products[1]});
    EXPECT_EQ(view->Entries()[0]->currentAmount, 2);
    EXPECT_EQ(view->Entries()[1]->currentAmount, 1);
    view->RefreshProductStates();
    EXPECT_EQ(view->Entries()[0]->currentAmount, 1);
}

TEST_F(ProductGrid, OpeningThePageStartsAnEmptyCartAndScrollsToTheTop) {
    view->PopulateWithProducts(Products({1}));
    ASSERT_TRUE(TapWidget("AddToCart_1"));
    ASSERT_EQ(productManager->GetStoreCart()->entries.size(), 1u);
    // A scrolled page is imitated by moving the content, so the zero checked after the refresh
    // cannot be the starting value.
    view->ContentCotainer->anchoredPosition.y = 600.0f;
    view->Refresh();
    EXPECT_TRUE(productManager->GetStoreCart()->entries.empty());
    EXPECT_FLOAT_EQ(view->ContentCotainer->anchoredPosition.y, 0.0f);
}

} // namespace
} // namespace shopfloor::testing
