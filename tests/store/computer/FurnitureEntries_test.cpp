/*
 * Fills a furniture grid with pieces made by each test and checks their order, lock cover, income
 * bonus and texts. The fixture puts a view and a sorter over one container; a test fills the view,
 * sorts where the sorter is under test, and reads the result back from the view's entries. Where a
 * test calls SetStoreLevel, it does so before the fill. Decorations take another path: ShopScreen
 * orders them before they reach the view, so the sorter is not run on them.
 */
#include "tests/store/computer/ComputerFixture.h"

#include <optional>

#include "core/LocalizationManager.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"
#include "store/computer/FurnitureEntry.h"
#include "store/computer/FurnitureSortEntries.h"
#include "store/computer/ShopScreen.h"

namespace shopfloor::testing {
namespace {

class FurnitureGrid : public ComputerTest {
public:
    void SetUp() override {
        ComputerTest::SetUp();
        BuildComputer();
        view = Grid<ProductStoreView>("FurnitureStoreView", "_Prefabs/UI/FurnitureEntry.json");
        // A missing prefab ends SetUp here, and GoogleTest then skips the test body, which would
        // otherwise run with a null sorter.
        ASSERT_NE(view->ProductEntryPrefab, nullptr);
        sorter = view->gameObject()->AddComponent<FurnitureSortEntries>();
        // The sorter gets the view's own ProductParent, so both work on the same entries.
        sorter->entriesContainer = view->ProductParent->transform();
    }
    // Follows the order of the view's Entries(), which the sorting tests expect to change with the
    // sort. The cast gives null for any other kind of entry, and ShownIds reads through the
    // pointer, so the grid must hold furniture alone.
    std::vector<FurnitureEntry*> Shown() const {
        std::vector<FurnitureEntry*> entries;
        for (BaseProductEntry* e : view->Entries()) {
            entries.push_back(dynamic_cast<FurnitureEntry*>(e));
        }
        return entries;
    }
    std::vector<int> ShownIds() const {
        std::vector<int> ids;
        for (FurnitureEntry* e : Shown()) {
            ids.push_back(e->FurnitureData()->ProductId());
        }
        return ids;
    }

    ProductStoreView* view = nullptr;
    FurnitureSortEntries* sorter = nullptr;
};

// ---- Sorting ---------------------------------------------------------------------------------------

struct Piece {
    int id;
    // Counted from 0 like the store level; the piece is unlocked once the store level is at least
    // this.
    int level;
    // The id of its licence; none without.
    std::optional<int> license;
};

struct SortCase {
    const char* name;
    int storeLevel;
    // In the order the grid is filled; the ids expected after sorting follow in order.
    std::vector<Piece> pieces;
    std::vector<int> order;
};

class FurnitureSort : public FurnitureGrid, public ::testing::WithParamInterface<SortCase> {};

TEST_P(FurnitureSort, UnlockedFirstThenByLicenceThenById) {
    const SortCase& c = GetParam();
    SetStoreLevel(c.storeLevel);
    std::vector<GeneralProduct*> items;
    for (const Piece& p : c.pieces) {
        // An optional that holds 0 still counts as set, so licence 0 gets a License object while a
        // piece without one passes nullptr. The two must nevertheless sort alike.
        items.push_back(Furniture(p.id, p.level, p.license ? License(*p.license, 0, 0.0f) : nullptr));
    }
    view->PopulateWithProducts(items);
    sorter->SortFurnitureEntries();
    EXPECT_EQ(ShownIds(), c.order);
    // Sorting again changes nothing.
    sorter->SortFurnitureEntries();
    EXPECT_EQ(ShownIds(), c.order);
}

// In the first case the store is at level 1, so piece 1 of level 3 is locked and goes last despite
// its low id. In ByLicence, piece 4 counts as 0, pieces 1 and 3 tie on licence 1 and fall back to
// the id, and piece 5 with licence 2 ends the row. In the last case piece 1 leads with the highest
// licence because it alone is unlocked.
INSTANTIATE_TEST_SUITE_P(
    FurnitureGrid, FurnitureSort,
    ::testing::Values(SortCase{"LockedAfterUnlocked", 1, {{1, 3, {}}, {9, 0, {}}, {2, 1, {}}}, {2, 9, 1}},
                      SortCase{"ByLicenceNoneCountsAsZero", 5, {{5, 0, 2}, {3, 0, 1}, {4, 0, {}}, {1, 0, 1}}, {4, 1, 3, 5}},
                      SortCase{"LicenceZeroAndNoneTieOnId", 5, {{6, 0, 0}, {2, 0, {}}}, {2, 6}},
                      SortCase{"ById", 0, {{3, 0, {}}, {1, 0, {}}, {2, 0, {}}}, {1, 2, 3}},
                      SortCase{"LockedOnesSortAmongThemselves", 0, {{8, 2, 1}, {7, 2, 0}, {1, 0, 3}}, {1, 7, 8}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Pieces a and b tie on lock, licence and id, so only a stable sort keeps a before b. The ids are
// equal, so the check compares pointers.
TEST_F(FurnitureGrid, EqualPiecesKeepTheirOrder) {
    FurnitureData* a = Furniture(4, 0);
    FurnitureData* b = Furniture(4, 0);
    FurnitureData* c = Furniture(2, 0);
    view->PopulateWithProducts({a, b, c});
    sorter->SortFurnitureEntries();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->FurnitureData(), c);
    EXPECT_EQ(shown[1]->FurnitureData(), a);
    EXPECT_EQ(shown[2]->FurnitureData(), b);
}

// ---- Locked pieces and the store level ----------------------------------------------------------------

TEST_F(FurnitureGrid, APieceOfAHigherLevelShowsItFromOneSortsLastAndUnlocksWhenTheStoreGetsThere) {
    SetStoreLevel(2);
    FurnitureData* high = Furniture(1, 3);
    view->PopulateWithProducts({high, Furniture(5, 2), Furniture(6, 0)});
    sorter->SortFurnitureEntries();
    EXPECT_EQ(ShownIds(), (std::vector<int>{5, 6, 1}));
    // The locked piece stands last. This pointer is read again after the level-up without another
    // fill, so the entry itself has to follow the change.
    FurnitureEntry* entry = Shown()[2];
    EXPECT_TRUE(entry->LockedObjects[0]->activeSelf());
    EXPECT_EQ(entry->LockedInfo->text, LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " 4");
    // The cover takes the tap: nothing of a locked piece reaches the cart.
    ASSERT_TRUE(TapWidget("FurnitureAddToCart_1"));
    EXPECT_TRUE(productManager->GetStoreCart()->entries.empty());

    gm->HackStoreLevel(); // level 3, raised as a level-up raises it
    EXPECT_FALSE(entry->LockedObjects[0]->activeSelf());
    ASSERT_TRUE(TapWidget("FurnitureAddToCart_1"));
    ASSERT_EQ(productManager->GetStoreCart()->entries.size(), 1u);
    EXPECT_EQ(productManager->GetStoreCart()->entries[0].product, high);
}

// Both grids hold an item with id 3, and widgets are looked up by name, so a shared name could
// lead a tap into the wrong grid. The parent checks at the end prove that each plus button sits in
// its own grid's entry.
TEST_F(FurnitureGrid, FurnitureButtonsAreNamedApartFromProductButtons) {
    view->PopulateWithProducts({Furniture(3, 0)});
    ProductStoreView* products = Grid<ProductStoreView>("ProductStoreView", "_Prefabs/UI/ProductEntry.json");
    products->PopulateWithProducts({Product(3, 1.0f, 1)});
    for (const char* name : {"FurnitureEntry_3", "FurniturePlus_3", "FurnitureMinus_3", "FurnitureAddToCart_3",
                             "ProductEntry_3", "Plus_3", "Minus_3", "AddToCart_3"}) {
        EXPECT_NE(Widget(name), nullptr) << name;
    }
    EXPECT_EQ(Widget("FurniturePlus_3")->GetComponentInParent<BaseProductEntry>(), view->Entries()[0]);
    EXPECT_EQ(Widget("Plus_3")->GetComponentInParent<BaseProductEntry>(), products->Entries()[0]);
}

TEST_F(FurnitureGrid, ChangingTheLanguageRewritesALockedPiecesRequirement) {
    view->PopulateWithProducts({Furniture(2, 5)});
    FurnitureEntry* entry = Shown()[0];
    ASSERT_EQ(entry->LockedInfo->text, "Requires store level 6");
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("de"));
    EXPECT_EQ(entry->LockedInfo->text, "Benötigt Ladenstufe 6");
    // Puts back the locale whose text the test expected at its start.
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("en"));
}

struct BonusCase {
    int bonus;
    bool shown;
    // Compared only when the group is shown; a bonus of 0 hides the group, so its text does not
    // matter.
    const char* text;
};

class IncomeBonus : public FurnitureGrid, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(IncomeBonus, ShownOnlyForADecorationThatGivesOne) {
    const BonusCase& c = GetParam();
    view->PopulateWithProducts({Furniture(20, 0, nullptr, c.bonus)});
    FurnitureEntry* entry = Shown()[0];
    EXPECT_EQ(entry->IncreaseProfitGroup->activeSelf(), c.shown);
    if (c.shown) {
        EXPECT_EQ(entry->IncreaseProfitValue->text, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(FurnitureGrid, IncomeBonus,
                         ::testing::Values(BonusCase{0, false, ""}, BonusCase{5, true, "+5%"}, BonusCase{12, true, "+12%"}));

// ---- Decorations -------------------------------------------------------------------------------------

TEST_F(FurnitureGrid, DecorationsShowByOrderThenLevelThenId) {
    // Above each level used below, so none of the decorations is locked.
    SetStoreLevel(10);
    auto decoration = [&](int id, int order, int level) {
        FurnitureData* d = Furniture(id, level);
        d->Order = order;
        return d;
    };
    const std::vector<FurnitureData*> catalogue = {decoration(25, 1, 0), decoration(21, 0, 2), decoration(24, 0, 1),
                                                   decoration(22, 0, 1), decoration(20, 2, 0)};
    // A vector of FurnitureData pointers does not convert to one of GeneralProduct pointers, so
    // the items are copied over one by one.
    std::vector<GeneralProduct*> items;
    for (FurnitureData* d : ShopScreen::SortedDecorations(catalogue)) {
        items.push_back(d);
    }
    view->PopulateWithProducts(items);
    // Order 0 comes first: 22 and 24 tie on level 1 and go by id, then 21 with level 2. Order 1
    // brings 25 and order 2 brings 20, although both have level 0.
    EXPECT_EQ(ShownIds(), (std::vector<int>{22, 24, 21, 25, 20}));
}

} // namespace
} // namespace shopfloor::testing
