/*
 * Shows licences in a grid and checks what their entries display and what a purchase does to the
 * save, the money, the log and the sound. A test sets the level and the money it needs, shows a
 * licence and then buys it by tapping the button named after its id, or through AddToCart once
 * that button is gone. Entries already on show are expected to follow a purchase, a level-up or a
 * refresh without being filled anew.
 */
#include "tests/store/computer/ComputerFixture.h"

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "store/computer/LicenseStoreEntry.h"

namespace shopfloor::testing {
namespace {

class LicenceGrid : public ComputerTest {
public:
    void SetUp() override {
        ComputerTest::SetUp();
        BuildComputer();
        view = Grid<LicenceStoreView>("LicenseStoreView", "_Prefabs/UI/LicenseEntry.json");
        ASSERT_NE(view->ProductEntryPrefab, nullptr);
    }
    // Returns the view's last entry, or null if it is not a licence entry. The fill must have made
    // at least one, since back() on an empty list is undefined.
    LicenseStoreEntry* Show(LicenseData* license) {
        view->PopulateWithProducts({license});
        return dynamic_cast<LicenseStoreEntry*>(view->Entries().back());
    }
    // Takes the level as the player reads it, counted from 1: a licence of level 2 is checked with
    // Requires(3).
    static std::string Requires(int shownLevel) {
        return LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " " + std::to_string(shownLevel);
    }

    LicenceStoreView* view = nullptr;
};

// ---- Buying ------------------------------------------------------------------------------------------

struct BuyCase {
    const char* name;
    int storeLevel;
    float dollars;
    // True only when the store level is at least 2 and the money at least 300, the terms of the
    // licence the test builds.
    bool bought;
};

class LicenceBuy : public LicenceGrid, public ::testing::WithParamInterface<BuyCase> {};

// A refused purchase still has a button that takes the tap. The refusal shows in the WRONG clip,
// the unchanged balance and the licence staying locked.
TEST_P(LicenceBuy, NeedsTheLevelAndTheMoney) {
    const BuyCase& c = GetParam();
    SetStoreLevel(c.storeLevel);
    SetDollars(c.dollars);
    ProductLicenseData* license = License(4, 2, 300.0f, {Product(40, 1.0f, 1)});
    LicenseStoreEntry* entry = Show(license);
    ASSERT_TRUE(entry->BuyButton->activeSelf());

    engine::LogCapture log;
    // Must come before the tap, so that the clip read afterwards belongs to this purchase and not
    // to an earlier sound.
    ForgetClip();
    ASSERT_TRUE(TapWidget("BuyLicense_4"));
    EXPECT_EQ(log.Count("Purchasing license: 4"), 1);
    // The first log line appears on each attempt, this one only when the level and the money have
    // both passed.
    EXPECT_EQ(log.Count("Decreasing money for license: 4"), c.bought ? 1 : 0);
    EXPECT_EQ(license->IsUnlocked(), c.bought);
    EXPECT_FLOAT_EQ(saver->GetDollars(), c.bought ? c.dollars - 300.0f : c.dollars);
    EXPECT_EQ(PlayingClip(), static_cast<int>(c.bought ? UIClipType::CLICK : UIClipType::WRONG));
    // Bought: the price, the level and the button give way to the owned mark.
    EXPECT_EQ(entry->OwnedObject->activeSelf(), c.bought);
    EXPECT_EQ(entry->BuyButton->activeSelf(), !c.bought);
    EXPECT_EQ(entry->UnitPrice->gameObject()->activeSelf(), !c.bought);
    EXPECT_EQ(entry->RequiredLevel->gameObject()->activeSelf(), !c.bought);
}

// Both limits are inclusive: level 2 is enough for a licence of level 2, and 300 dollars buy it
// and leave 0, while 299 are refused and stay 299.
INSTANTIATE_TEST_SUITE_P(LicenceGrid, LicenceBuy,
                         ::testing::Values(BuyCase{"AtItsLevel", 2, 500.0f, true},
                                           BuyCase{"AboveItsLevel", 4, 500.0f, true},
                                           BuyCase{"WithExactlyThePrice", 2, 300.0f, true},
                                           BuyCase{"BelowItsLevel", 1, 500.0f, false},
                                           BuyCase{"WithTooLittleMoney", 2, 299.0f, false},
                                           BuyCase{"WithNeither", 0, 10.0f, false}),
                         [](const ::testing::TestParamInfo<BuyCase>& info) { return std::string(info.param.name); });

TEST_F(LicenceGrid, AnOwnedLicenceIsNeverChargedAgain) {
    SetStoreLevel(3);
    SetDollars(1000.0f);
    ProductLicenseData* license = License(2, 1, 300.0f, {Product(20, 1.0f, 1)});
    LicenseStoreEntry* entry = Show(license);
    ASSERT_TRUE(TapWidget("BuyLicense_2"));
    ASSERT_TRUE(license->IsUnlocked());
    ASSERT_FLOAT_EQ(saver->GetDollars(), 700.0f);
    // The button is gone; a scripted tap finds nothing to press.
    EXPECT_FALSE(TapWidget("BuyLicense_2"));

    // Even reached some other way, the purchase tests the licence first.
    engine::LogCapture log;
    entry->AddToCart();
    // Still the 700 left by the first purchase, 1000 - 300; a second charge would leave 400.
    EXPECT_FLOAT_EQ(saver->GetDollars(), 700.0f);
    EXPECT_EQ(log.Count("License 2 is owned already; nothing is charged"), 1);
    // The capture began after the first purchase, so that purchase's own line is not counted.
    EXPECT_EQ(log.Count("Decreasing money for license"), 0);
    EXPECT_TRUE(entry->OwnedObject->activeSelf());
}

TEST_F(LicenceGrid, AnEntryFilledForAnOwnedLicenceShowsItOwned) {
    // The save holds the unlock before the entry is filled, so the owned state has to come from
    // the fill itself, with no purchase to trigger it.
    saver->SetLicenseUnlocked(3);
    LicenseStoreEntry* entry = Show(License(3, 0, 100.0f));
    EXPECT_TRUE(entry->OwnedObject->activeSelf());
    EXPECT_FALSE(entry->BuyButton->activeSelf());
}

// ---- What an entry shows ----------------------------------------------------------------------------------

TEST_F(LicenceGrid, TheRequiredLevelIsShownFromOneRedBelowItAndGreenOnceReached) {
    // One below the licence's level 2, which the entry shows as 3.
    SetStoreLevel(1);
    LicenseStoreEntry* entry = Show(License(5, 2, 300.0f));
    EXPECT_EQ(entry->RequiredLevel->text, Requires(3));
    EXPECT_EQ(entry->RequiredLevel->color, entry->notOwnedColor);
    EXPECT_EQ(entry->notOwnedColor, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));

    gm->HackStoreLevel(); // 2
    // The same entry is read without a refill, so the level-up alone has to recolour it.
    EXPECT_EQ(entry->RequiredLevel->color, entry->ownedColor);
    EXPECT_EQ(entry->ownedColor, (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(LicenceGrid, LicencesAreNumberedFromOneAndListTheirProducts) {
    ProductData* rice = Product(10, 1.0f, 1);
    rice->productNameLocalizationKey = "PRODUCT_RICE";
    ProductData* pasta = Product(11, 1.0f, 1);
    pasta->productNameLocalizationKey = "PRODUCT_PASTA";
    LicenseStoreEntry* entry = Show(License(0, 0, 0.0f, {rice, pasta}));
    // The object name keeps the raw id, while the title below counts from 1, so licence 0 reads as
    // number 1.
    EXPECT_EQ(entry->gameObject()->name, "LicenseEntry_0");
    EXPECT_EQ(entry->ProductName->text, LocalizationManager::GetLocalizedString("UI_LICENSE") + " 1");
    EXPECT_EQ(entry->UnitPrice->text, "<sprite=0> 0");

    ASSERT_EQ(entry->productsRows.size(), 2u);
    EXPECT_EQ(entry->productsRows[0]->ProductName->text,
              "<color=#0B6FFF>" + rice->ProductProducerName() + "</color> " + LocalizationManager::GetLocalizedString("PRODUCT_RICE"));
    EXPECT_EQ(entry->productsRows[1]->ProductName->text,
              "<color=#0B6FFF>" + pasta->ProductProducerName() + "</color> " + LocalizationManager::GetLocalizedString("PRODUCT_PASTA"));
    // Later fills rewrite the rows in place.
    pasta->productNameLocalizationKey = "PRODUCT_NOODLES";
    view->RefreshProductStates();
    ASSERT_EQ(entry->productsRows.size(), 2u);
    // Two children after a second pass show that no row was added beside the old ones.
    EXPECT_EQ(entry->ProductsParent->transform()->childCount(), 2);
    // Searches for the name alone because the row's text also carries the producer.
    EXPECT_NE(entry->productsRows[1]->ProductName->text.find(LocalizationManager::GetLocalizedString("PRODUCT_NOODLES")),
              std::string::npos);
}

} // namespace
} // namespace shopfloor::testing
