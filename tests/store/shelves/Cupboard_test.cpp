/*
 * Checks shelving units against a real store world: how a unit numbers its shelves, saves and
 * restores its stock, offers actions, sells to clients and drives its counter labels. A test
 * builds the store with its units placed inside the build callback, stocks shelves, then reads
 * results from the unit and from the save through the fixture's saver. Save tests force a write
 * and load the records back, and one also rebuilds the world to stand for a new run. The last test
 * instantiates the shipped furniture templates instead of hand-built units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/store/shelves/ShelfFixture.h"

namespace shopfloor::testing {
namespace {

using PT = ShelfPlacingType;

// One shelf's choice of layouts. The placing type of the product put on the shelf picks the entry:
// a Rows4xColumns3xHeight1 product gets 6 spots, a Placing2x2x3 product gets 4. The expected
// counts below rest on these two numbers.
const std::vector<LayoutSpec> kLayouts = {{PT::Rows4xColumns3xHeight1, 6}, {PT::Placing2x2x3, 4}};

// A unit that counts how often it is told its products changed.
class ProbeCupboard : public Cupboard {
public:
    // Tests compare this before and after a call, so it matters that it grew, not by how much.
    int changes = 0;
    void OnProductsChanged() override { ++changes; }
};

// Two groups: the first with one shelf, the second with two, so the save's shelf index runs across
// groups (0 | 1, 2).
const std::vector<GroupSpec> kTwoGroups = {GroupSpec{kLayouts}, GroupSpec{kLayouts, kLayouts}};

class CupboardTest : public ShelfTest {
public:
    // A new run of the game over the same folders: a fresh world, the save read from disk.
    void Restart(const std::function<void()>& before) {
        // Saves may still be on their way to disk. The new run reads its state from there, so the
        // writes must land before the old world goes.
        engine::Files::WaitForWrites();
        // Reset first: assigning the new world directly would construct it while the old one still
        // exists, so two worlds would be alive at once.
        world.reset();
        world = std::make_unique<engine::World>();
        productRecords.clear();
        // The callback places the units of the new run. Pointers a test took before the restart
        // belong to the old world, so the callback has to assign the unit again and the test has
        // to fetch its products again.
        BuildShelfStore(before);
    }

    // Restores a unit from its record as the furniture manager does.
    static void Restore(Cupboard* unit, const ShelfDatabox& record) {
        // The id is the unit's slot in the saved list. With it set, a later save overwrites that
        // slot instead of adding a second record.
        unit->furnitureId = record.FurnitureIndex;
        for (const auto& line : record.Products) {
            // The shelf index counts through the whole unit, not within one group: with
            // kTwoGroups, index 2 is the second shelf of the second group.
            unit->AddProducts(line.productDataId, line.productCount, line.shelfIndex);
        }
        // Called last, so the unit finishes its spawn with its saved stock already on the shelves.
        unit->OnInitialSpawned();
    }
};

TEST_F(CupboardTest, AllShelvesRunAcrossTheGroupsInOrderAndEachGroupKnowsItsUnit) {
    Cupboard* unit = nullptr;
    BuildShelfStore([&] { unit = Unit("Unit", {0, 0, 3}, kTwoGroups); });
    const std::vector<Shelf*>& shelves = unit->Shelves();
    // Fatal on a mismatch, because the lines below index three shelves.
    ASSERT_EQ(shelves.size(), 3u);
    EXPECT_EQ(shelves[0], unit->ShelvesParts[0]->Shelves[0].Get());
    EXPECT_EQ(shelves[1], unit->ShelvesParts[1]->Shelves[0].Get());
    EXPECT_EQ(shelves[2], unit->ShelvesParts[1]->Shelves[1].Get());
    for (const auto& group : unit->ShelvesParts) {
        EXPECT_EQ(group->Cupboard(), unit);
    }
    for (Shelf* shelf : shelves) {
        EXPECT_EQ(shelf->Cupboard(), unit);
    }
    EXPECT_FLOAT_EQ(unit->GetCupboardWeight(), 1.0f);
    EXPECT_EQ(unit->GetStoredType(), StorageType::Shelf);
}

// Stocking marks the unit's record; a forced save writes it; the next run restores every shelf's
// stock on the shelf of the same index.
TEST_F(CupboardTest, AUnitsStockIsSavedWithItsRecordAndRestoredOnTheSameShelves) {
    Cupboard* unit = nullptr;
    BuildShelfStore([&] { unit = Unit("Unit", {1, 0, 3}, kTwoGroups); });
    ProductData* chips = Product(11, PT::Placing2x2x3);
    ProductData* soda = Product(12, PT::Rows4xColumns3xHeight1);
    // The last shelf is stocked before the first on purpose: the record must list its lines by
    // shelf index, not in the order of stocking.
    for (int i = 0; i < 3; ++i) {
        Stock(unit->Shelves()[2], chips);
    }
    Stock(unit->Shelves()[0], soda);
    Stock(unit->Shelves()[0], soda);
    EXPECT_TRUE(saver->needSave);
    unit->SaveData(true);
    // The first save gives the unit its slot, 0 in an empty list.
    EXPECT_EQ(unit->furnitureId, 0);

    std::vector<ShelfDatabox> records = saver->LoadShelves();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].FurnitureTypeId, furniture->productId);
    EXPECT_EQ(records[0].FurniturePosition, glm::vec3(1, 0, 3));
    // Three shelves give two lines: the empty shelf 1 writes none. That is why each line has to
    // carry its own shelf index.
    ASSERT_EQ(records[0].Products.size(), 2u);
    EXPECT_EQ(records[0].Products[0].productDataId, 12);
    EXPECT_EQ(records[0].Products[0].productCount, 2);
    EXPECT_EQ(records[0].Products[0].shelfIndex, 0);
    EXPECT_EQ(records[0].Products[1].productDataId, 11);
    EXPECT_EQ(records[0].Products[1].productCount, 3);
    EXPECT_EQ(records[0].Products[1].shelfIndex, 2);

    Restart([&] { unit = Unit("Unit", {1, 0, 3}, kTwoGroups); });
    // The products must exist again before Restore, which finds them by id; an unknown id would be
    // dropped with a log line.
    chips = Product(11, PT::Placing2x2x3);
    soda = Product(12, PT::Rows4xColumns3xHeight1);
    records = saver->LoadShelves();
    ASSERT_EQ(records.size(), 1u);
    Restore(unit, records[0]);
    const std::vector<Shelf*>& shelves = unit->Shelves();
    EXPECT_EQ(shelves[0]->Products().size(), 2u);
    EXPECT_EQ(shelves[0]->CurrentProductData(), soda);
    // The layout itself is not in the checked record lines. Restoring the product picks it again:
    // 6 spots for the soda, 4 for the chips on shelf 2.
    EXPECT_EQ(shelves[0]->ProductSpotsCount(), 6);
    EXPECT_TRUE(shelves[1]->Products().empty());
    EXPECT_EQ(shelves[2]->Products().size(), 3u);
    EXPECT_EQ(shelves[2]->CurrentProductData(), chips);
    EXPECT_EQ(shelves[2]->ProductSpotsCount(), 4);
    EXPECT_EQ(unit->GetAllProducts().size(), 5u);
    EXPECT_TRUE(shelves[0]->priceLabel);
    EXPECT_TRUE(shelves[2]->priceLabel);
    // The restored unit saves back to the same slot, the same lines.
    unit->SaveData(true);
    EXPECT_EQ(unit->furnitureId, 0);
    ASSERT_EQ(saver->LoadShelves().size(), 1u);
    EXPECT_EQ(saver->LoadShelves()[0].Products.size(), 2u);
}

TEST_F(CupboardTest, RestoreEntriesThatDoNotFitAreDroppedWithALineAndTheUnitIsStillTold) {
    ProbeCupboard* unit = nullptr;
    BuildShelfStore([&] { unit = Unit<ProbeCupboard>("Unit", {0, 0, 3}, kTwoGroups); });
    Product(11, PT::Placing2x2x3);
    struct Case {
        const char* what;
        int id;
        int count;
        int shelf;
        const char* logged;
    };
    // Each row breaks one thing. Shelf 3 is one past the last index, 2. Nine products on a shelf
    // with 4 spots for this placing type leave 9 - 4 = 5 to drop, the number the log line reports.
    const Case cases[] = {
        {"unknown product", 999, 4, 0, "product 999 is unknown"},
        {"no such shelf", 11, 2, 3, "no shelf 3"},
        {"more than the layout holds", 11, 9, 1, "5 of 9 saved products"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a line logged by an earlier case cannot satisfy a
        // later one.
        engine::LogCapture log;
        const int before = unit->changes;
        unit->AddProducts(c.id, c.count, c.shelf);
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << ::testing::PrintToString(log.Texts());
        EXPECT_GT(unit->changes, before) << c.what;
    }
    // Only the third case adds stock: 0 + 0 + 4. All four stand on shelf 1, so nothing meant for
    // the missing shelf 3 ended up elsewhere.
    EXPECT_EQ(unit->GetAllProducts().size(), 4u);
    EXPECT_EQ(unit->Shelves()[1]->Products().size(), 4u);
}

TEST_F(CupboardTest, AUnitWithAnyProductOffersNoPack) {
    Cupboard* unit = nullptr;
    BuildShelfStore([&] { unit = Unit("Unit", {0, 0, 3}, kTwoGroups); });
    ProductData* pd = Product(11, PT::Placing2x2x3);
    unit->grabbed = true;
    // Asks the unit anew on each call and keeps the order of the actions, so the comparisons below
    // check order as well as content.
    const auto types = [&] {
        std::vector<ActionType> out;
        for (const ActionData* a : unit->GetAvailableActions(interaction)) {
            out.push_back(a->actionType);
        }
        return out;
    };
    EXPECT_EQ(types(), (std::vector<ActionType>{ActionType::PACK, ActionType::PLACE}));
    ShopProduct* sp = Stock(unit->Shelves()[2], pd);
    EXPECT_EQ(types(), std::vector<ActionType>{ActionType::PLACE});
    // Taking off the only product empties the unit, and PACK returns at the front of the list.
    unit->Shelves()[2]->RemoveProduct(sp);
    EXPECT_EQ(types().front(), ActionType::PACK);
}

// Packing a unit takes its record out of the shelf list; the later units move down with their
// records, so the next save of each lands in its own slot.
TEST_F(CupboardTest, PackingAUnitRemovesItsRecordAndRenumbersTheLaterUnits) {
    Cupboard* first = nullptr;
    Cupboard* second = nullptr;
    Cupboard* third = nullptr;
    BuildShelfStore([&] {
        first = Unit("First", {0, 0, 3}, kTwoGroups);
        second = Unit("Second", {2, 0, 3}, kTwoGroups);
        third = Unit("Third", {4, 0, 3}, kTwoGroups);
    });
    ProductData* pd = Product(11, PT::Placing2x2x3);
    // Saving in this order hands out slots 0, 1 and 2. Only the third unit has stock, which lets
    // its record be recognised after it moves.
    first->SaveData(true);
    second->SaveData(true);
    Stock(third->Shelves()[1], pd);
    third->SaveData(true);
    ASSERT_EQ(third->furnitureId, 2);

    // The list closes the gap: the second unit falls back to -1 (no slot), the third goes from 2
    // to 1, and the first, ahead of the gap, keeps 0.
    second->RemoveSavedRecord(true);
    EXPECT_EQ(second->furnitureId, -1);
    EXPECT_EQ(first->furnitureId, 0);
    EXPECT_EQ(third->furnitureId, 1);
    std::vector<ShelfDatabox> records = saver->LoadShelves();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].FurniturePosition, glm::vec3(4, 0, 3));
    EXPECT_EQ(records[1].Products.at(0).shelfIndex, 1);

    Stock(third->Shelves()[1], pd);
    // The third unit now writes to slot 1. With its old id of 2 it would miss its own record; here
    // the count there rises from 1 to 2 and the list stays at two records.
    third->SaveData(true);
    records = saver->LoadShelves();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].Products.at(0).productCount, 2);
    // A unit that was never saved has nothing to remove.
    second->RemoveSavedRecord(true);
    EXPECT_EQ(saver->LoadShelves().size(), 2u);
}

TEST_F(CupboardTest, ANonPersistentUnitIsNeverSaved) {
    Cupboard* unit = nullptr;
    BuildShelfStore([&] { unit = Unit("Unit", {0, 0, 3}, kTwoGroups); });
    unit->SetPersistent(false);
    Stock(unit->Shelves()[0], Product(11, PT::Placing2x2x3));
    // Even a forced save is refused: the unit gets no slot and the list stays empty.
    unit->SaveData(true);
    EXPECT_EQ(unit->furnitureId, -1);
    EXPECT_TRUE(saver->LoadShelves().empty());
}

// What clients see of a unit: the types on sale group by group, the groups with products, and
// the first type of a group.
TEST_F(CupboardTest, ClientsSeeOnlyTypesTheyCanBuyGroupByGroup) {
    Cupboard* unit = nullptr;
    BuildShelfStore([&] { unit = Unit("Unit", {0, 0, 3}, {GroupSpec{kLayouts, kLayouts}, GroupSpec{kLayouts, kLayouts}}); });
    ProductData* a = Product(11, PT::Placing2x2x3);
    ProductData* dear = Product(12, PT::Placing2x2x3);
    saver->SetProductPrice(dear->productId, 100.0f); // above what clients accept
    const std::vector<Shelf*>& shelves = unit->Shelves();
    // Shelves 0 and 1 form the front group, 2 and 3 the back one. The front holds the same product
    // twice, so its list of types must name it once.
    Stock(shelves[0], a);
    Stock(shelves[1], a);
    Stock(shelves[3], dear);
    ShelvesList* front = unit->ShelvesParts[0].Get();
    ShelvesList* back = unit->ShelvesParts[1].Get();

    EXPECT_EQ(front->GetAvailableProducts(), std::vector<ProductData*>{a});
    EXPECT_TRUE(back->GetAvailableProducts().empty());
    EXPECT_TRUE(front->HasProductsToBuy());
    EXPECT_FALSE(back->HasProductsToBuy());
    EXPECT_TRUE(back->HasProducts());
    EXPECT_EQ(back->GetFirstProductData(), dear);
    EXPECT_EQ(unit->GetAvailableProducts(), std::vector<ProductData*>{a});
    // Being full depends on products alone, not on price: the back group counts although clients
    // will buy nothing from it.
    EXPECT_EQ(unit->GetFullParts(), (std::vector<ShelvesList*>{front, back}));
    EXPECT_EQ(back->GetRandomProductToBuy(), nullptr);
    EXPECT_EQ(shelves[3]->Products().size(), 1u);
}

// A client draws one of the shelves with products on sale, evenly, and takes its last product;
// the same seed gives the same draws.
TEST_F(CupboardTest, ARandomProductToBuyComesFromAShelfOnSaleAndIsItsLast) {
    Cupboard* unit = nullptr;
    BuildShelfStore([&] { unit = Unit("Unit", {0, 0, 3}, {GroupSpec{kLayouts, kLayouts, kLayouts, kLayouts}}); });
    ProductData* a = Product(11, PT::Rows4xColumns3xHeight1);
    ProductData* b = Product(12, PT::Rows4xColumns3xHeight1);
    ProductData* dear = Product(13, PT::Rows4xColumns3xHeight1);
    saver->SetProductPrice(dear->productId, 100.0f);
    ShelvesList* group = unit->ShelvesParts[0].Get();
    const std::vector<Shelf*>& shelves = unit->Shelves();
    Stock(shelves[1], a);
    Stock(shelves[2], b);
    Stock(shelves[3], dear);
    // Tells each drawn product which shelf to go back to. The dear product has no entry, so
    // drawing it would make at() throw.
    const std::map<ProductData*, Shelf*> home = {{a, shelves[1]}, {b, shelves[2]}};

    // Each draw is put back at once, so both shelves stay on sale.
    const auto drawSequence = [&](uint64_t seed) {
        // Seeding at the start of each sequence, with one product of each type back on its shelf,
        // makes a sequence depend on the seed alone.
        engine::Random::InitState(seed);
        std::vector<ProductData*> drawn;
        for (int i = 0; i < 200; ++i) {
            const ShopProduct* lastA = shelves[1]->Products().back();
            const ShopProduct* lastB = shelves[2]->Products().back();
            ShopProduct* taken = group->GetRandomProductToBuy();
            // A fatal assertion needs a void function, and this lambda returns a value. So a
            // failed draw is recorded and the loop ends before the null pointer is used.
            if (!taken) {
                ADD_FAILURE() << "draw " << i;
                break;
            }
            EXPECT_TRUE(taken == lastA || taken == lastB) << "draw " << i;
            drawn.push_back(taken->ProductData());
            // Stocking puts a new product on the shelf; the taken one is off it by now and is
            // destroyed once its type has been read.
            Stock(home.at(taken->ProductData()), taken->ProductData());
            engine::Destroy(taken->gameObject());
        }
        return drawn;
    };
    const std::vector<ProductData*> first = drawSequence(42);
    ASSERT_EQ(first.size(), 200u);
    const auto fromA = std::count(first.begin(), first.end(), a);
    // An even draw expects 100 of 200 from each shelf, with a standard deviation of about 7.
    // Accepting 71 to 129 allows about four deviations, yet still catches a draw that favours one
    // shelf.
    EXPECT_GT(fromA, 70);
    EXPECT_LT(fromA, 130);
    EXPECT_EQ(fromA + std::count(first.begin(), first.end(), b), 200);
    // The shelf clients refuse at its price is never touched.
    EXPECT_EQ(shelves[3]->Products().size(), 1u);
    EXPECT_EQ(drawSequence(42), first);
    EXPECT_NE(drawSequence(7), first);

    // Each shelf on sale holds one product after the last put-back. With both gone only the dear
    // one is left, so the group has nothing to offer.
    shelves[1]->RemoveLastProduct();
    shelves[2]->RemoveLastProduct();
    EXPECT_EQ(group->GetRandomProductToBuy(), nullptr);
}

// ---- The counting unit ------------------------------------------------------------------------

class CountingCupboardTest : public ShelfTest {
public:
    engine::ui::Text* Label(const std::string& name) {
        // The first label creates the canvas, and later labels of the same test share it.
        if (!canvas) {
            canvas = engine::ui::CreateCanvas("UnitLabels");
        }
        return engine::ui::CreateUIObject(name, canvas->transform())->AddComponent<engine::ui::Text>();
    }

    static std::string Counter(const std::string& numbers) {
        return "<size=60%>" + LocalizationManager::GetLocalizedString("UI_TICKETS") + "</size>\n" + numbers;
    }

    engine::GameObject* canvas = nullptr;
};

TEST_F(CountingCupboardTest, TheCounterShowsProductsOverTheChosenSpotsOrARedZeroOverTheDefaults) {
    CountingCupboard* unit = nullptr;
    // Default layouts of 6 and 4 spots; chosen for the chips: 4 and 2.
    const std::vector<LayoutSpec> six = {{PT::Rows4xColumns3xHeight1, 6}, {PT::Placing2x2x3, 4}};
    // The first layout of a shelf is its default, so the defaults here add up to 6 + 4 = 10. For
    // chips, which use the second entry, the sum is 4 + 2 = 6.
    const std::vector<LayoutSpec> four = {{PT::Rows4xColumns3xHeight1, 4}, {PT::Placing2x2x3, 2}};
    BuildShelfStore([&] {
        unit = Unit<CountingCupboard>("Counting", {0, 0, 3}, {GroupSpec{six, four}});
        unit->useCounterText = true;
        unit->counterText = Label("Counter");
        unit->useNoProductsWarning = true;
        unit->noProductsWarning = Label("Warning");
    });
    // An untranslated key comes back as itself, and expected and shown text would then agree
    // without any translation. This makes sure there is a real one.
    ASSERT_NE(LocalizationManager::GetLocalizedString("UI_TICKETS"), "UI_TICKETS");
    ProductData* chips = Product(11, PT::Placing2x2x3);
    engine::ui::Text* counter = unit->counterText.Get();
    engine::ui::Text* warning = unit->noProductsWarning.Get();

    unit->OnInitialSpawned();
    EXPECT_EQ(counter->text, Counter("<color=red>0/10</color>"));
    EXPECT_TRUE(counter->gameObject()->activeSelf());
    EXPECT_TRUE(warning->gameObject()->activeSelf());

    // Only the shelf that chose a layout counts its spots.
    ShopProduct* sp = Stock(unit->Shelves()[0], chips);
    // Shelf 0 has taken its chips layout of 4 spots, and the undecided shelf 1 adds nothing. Once
    // shelf 1 is stocked its 2 spots join, giving 2/6.
    EXPECT_EQ(counter->text, Counter("1/4"));
    EXPECT_FALSE(warning->gameObject()->activeSelf());
    Stock(unit->Shelves()[1], chips);
    EXPECT_EQ(counter->text, Counter("2/6"));

    // Emptied shelves keep their layouts: the counter no longer goes red.
    unit->Shelves()[0]->RemoveProduct(sp);
    unit->Shelves()[1]->RemoveLastProduct();
    EXPECT_EQ(counter->text, Counter("0/6"));
    EXPECT_TRUE(warning->gameObject()->activeSelf());
}

TEST_F(CountingCupboardTest, LabelsThatAreSwitchedOffStayHidden) {
    CountingCupboard* unit = nullptr;
    BuildShelfStore([&] {
        unit = Unit<CountingCupboard>("Counting", {0, 0, 3}, {GroupSpec{kLayouts}});
        unit->counterText = Label("Counter");
        unit->noProductsWarning = Label("Warning");
    });
    // Neither use flag is set, so both labels must be hidden here although the unit is empty and
    // both labels are assigned.
    unit->OnInitialSpawned();
    EXPECT_FALSE(unit->counterText->gameObject()->activeSelf());
    EXPECT_FALSE(unit->noProductsWarning->gameObject()->activeSelf());
    // Switched on after the spawn: the flag is followed on later product changes. Stocking keeps
    // the warning hidden, emptying the shelf shows it, and the counter, still off, stays hidden
    // throughout.
    unit->useNoProductsWarning = true;
    Stock(unit->Shelves()[0], Product(11, PT::Placing2x2x3));
    EXPECT_FALSE(unit->noProductsWarning->gameObject()->activeSelf());
    unit->Shelves()[0]->RemoveLastProduct();
    EXPECT_TRUE(unit->noProductsWarning->gameObject()->activeSelf());
    EXPECT_FALSE(unit->counterText->gameObject()->activeSelf());
}

} // namespace
} // namespace shopfloor::testing

namespace shopfloor::testing {
namespace {

// Every shipped shelving unit comes out of its template with shelves that have layouts to stock.
TEST_F(CupboardTest, EveryShippedUnitHasShelvesWithLayouts) {
    BuildShelfStore();
    int units = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SHOPFLOOR_CONTENT_DIR) /
                                                                 "_Prefabs" / "Furniture")) {
        // Resources are loaded by a path relative to the content root and without extension, hence
        // the stem instead of the full file path.
        const std::string path = "_Prefabs/Furniture/" + entry.path().stem().string();
        engine::Template* prefab = engine::Resources::Load<engine::Template>(path);
        ASSERT_TRUE(prefab) << path;
        engine::GameObject* copy = engine::Instantiate(prefab);
        ASSERT_TRUE(copy) << path;
        Cupboard* unit = copy->GetComponent<Cupboard>();
        // Not every template in the folder has to be a shelving unit; the others only have to load
        // and instantiate.
        if (!unit) {
            continue;
        }
        ++units;
        EXPECT_FALSE(unit->Shelves().empty()) << path;
        for (Shelf* shelf : unit->Shelves()) {
            EXPECT_EQ(shelf->Cupboard(), unit) << path;
            // The sum of a shelf's default spots is 0 when it has no usable layout, and such a
            // shelf could not be stocked.
            EXPECT_GT(shelf->DefaultSpotsCount(), 0) << path;
        }
    }
    // Without this the test would also pass if the folder held no shelving unit and the checks in
    // the loop never ran.
    EXPECT_GT(units, 0);
}

} // namespace
} // namespace shopfloor::testing
