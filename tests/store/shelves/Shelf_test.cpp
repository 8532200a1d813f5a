#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/LayerMask.h"
#include "engine/platform/Files.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "store/boxes/Cardbox.h"
#include "store/shelves/IShelfSelectAnim.h"
#include "tests/store/shelves/ShelfFixture.h"

namespace shopfloor::testing {
namespace {

using PT = ShelfPlacingType;

// The layouts of the shelves these tests stock: the default first, then one per type with a
// distinct size so the chosen one shows in the capacity.
const std::vector<LayoutSpec> kLayouts = {
    {PT::Rows4xColumns3xHeight1, 5}, {PT::Rows5xColumns4xHeight1, 7}, {PT::Placing2x2x3, 3}, {PT::Placing2x2x3, 9}};

class ShelfStockTest : public ShelfTest {
public:
    void SetUp() override {
        ShelfTest::SetUp();
        BuildShelfStore([&] { unit = Unit("Unit", {0, 0, 3}, {GroupSpec{kLayouts, kLayouts}}); });
        shelf = unit->Shelves().at(0);
    }

    Cupboard* unit = nullptr;
    Shelf* shelf = nullptr;
};

TEST_F(ShelfStockTest, AnEmptyShelfTakesTheLayoutOfTheProductsPlacingType) {
    struct Case {
        PT placing;
        size_t layout; // index into the shelf's layouts
    };
    // The first layout of the type wins; a type the shelf has no layout for takes the default.
    const Case cases[] = {{PT::Rows4xColumns3xHeight1, 0},
                          {PT::Rows5xColumns4xHeight1, 1},
                          {PT::Placing2x2x3, 2},
                          {PT::Rows1xColumns1xHeight5, 0}};
    int id = 100;
    for (const Case& c : cases) {
        Shelf* s = MakeShelf(unit->transform(), 2.0f, kLayouts);
        EXPECT_EQ(s->ProductSpotsCount(), 0);
        EXPECT_EQ(s->DefaultSpotsCount(), 5);
        ProductData* pd = Product(id++, c.placing);
        engine::Transform* first = s->GetNextSpot(pd);
        const ShelfPlacing* expected = s->ShelfPlacings[c.layout].Get();
        EXPECT_EQ(s->ProductSpotsCount(), static_cast<int>(expected->spots.size())) << static_cast<int>(c.placing);
        EXPECT_EQ(first, expected->spots.front().Get()) << static_cast<int>(c.placing);
    }
}

TEST_F(ShelfStockTest, TheLayoutStaysAfterEmptyingUntilTheNextChoice) {
    ProductData* big = Product(1, PT::Rows5xColumns4xHeight1);
    ProductData* small = Product(2, PT::Placing2x2x3);
    ShopProduct* sp = Stock(shelf, big);
    ASSERT_TRUE(sp);
    shelf->RemoveProduct(sp);
    EXPECT_FALSE(shelf->HasProducts());
    EXPECT_EQ(shelf->CurrentProductData(), nullptr);
    EXPECT_EQ(shelf->ProductSpotsCount(), 7);
    // Asking for the next spot of another type on the empty shelf is the next choice.
    shelf->GetNextSpot(small);
    EXPECT_EQ(shelf->ProductSpotsCount(), 3);
    // A second type on a stocked shelf changes nothing: the first product chose.
    Stock(shelf, small);
    EXPECT_EQ(shelf->GetNextSpot(big), shelf->productSpots[1].Get());
    EXPECT_EQ(shelf->ProductSpotsCount(), 3);
}

TEST_F(ShelfStockTest, SpotsFreedMidShelfAreRefilledFirstAndAFullShelfHasNoSpot) {
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1); // 7 spots
    std::vector<ShopProduct*> stocked;
    for (int i = 0; i < 4; ++i) {
        stocked.push_back(Stock(shelf, pd));
        EXPECT_EQ(SpotIndex(shelf, stocked.back()), i);
    }
    shelf->RemoveProduct(stocked[1]);
    shelf->RemoveProduct(stocked[2]);
    EXPECT_EQ(SpotIndex(shelf, Stock(shelf, pd)), 1);
    EXPECT_EQ(SpotIndex(shelf, Stock(shelf, pd)), 2);
    EXPECT_EQ(SpotIndex(shelf, Stock(shelf, pd)), 4);
    while (Stock(shelf, pd)) {
    }
    EXPECT_EQ(shelf->Products().size(), 7u);
    EXPECT_EQ(shelf->GetNextSpot(pd), nullptr);
    // Products keep the order they were added in: a client takes the one added last.
    EXPECT_EQ(SpotIndex(shelf, shelf->RemoveLastProduct()), 6);
    EXPECT_EQ(shelf->GetNextSpot(pd), shelf->productSpots[6].Get());
}

TEST_F(ShelfStockTest, AProductStandsOnlyWithItsOwnTypeInAUnitOfItsStorageType) {
    ProductData* a = Product(1, PT::Rows5xColumns4xHeight1);
    ProductData* b = Product(2, PT::Rows5xColumns4xHeight1);
    ProductData* cold = Product(3, PT::Rows5xColumns4xHeight1, StorageType::Fridge);
    struct Case {
        const char* what;
        ProductData* onShelf; // none: empty shelf
        ProductData* offered;
        StorageType unitStores;
        bool placeable;
    };
    const Case cases[] = {
        {"empty shelf", nullptr, a, StorageType::Shelf, true},
        {"same type", a, a, StorageType::Shelf, true},
        {"another type, spots free", a, b, StorageType::Shelf, false},
        {"fridge product on an empty shelf", nullptr, cold, StorageType::Shelf, false},
        {"fridge product on a stocked shelf", a, cold, StorageType::Shelf, false},
        {"fridge product in a fridge", nullptr, cold, StorageType::Fridge, true},
        {"shelf product in a fridge", nullptr, a, StorageType::Fridge, false},
    };
    for (const Case& c : cases) {
        furniture->storageType = StorageType::Shelf;
        Shelf* s = MakeShelf(unit->transform(), 2.0f, kLayouts);
        if (c.onShelf) {
            ASSERT_TRUE(Stock(s, c.onShelf)) << c.what;
        }
        furniture->storageType = c.unitStores;
        ShopProduct* sp = Spawn(c.offered);
        EXPECT_EQ(s->CanPlaceProduct(sp), c.placeable) << c.what;
        EXPECT_TRUE(s->CanAddProduct(sp)) << c.what;
    }
}

// The first product shows the type's price on a new label at the price position; the last one
// leaving takes the label with it, by either road out.
TEST_F(ShelfStockTest, EmptyingRemovesTheLabelAndStockingAgainMakesANewOne) {
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1);
    const struct {
        const char* road;
        std::function<void(Shelf*, ShopProduct*)> takeLast;
    } roads[] = {
        {"taken back", [](Shelf* s, ShopProduct* sp) { s->RemoveProduct(sp); }},
        {"bought", [](Shelf* s, ShopProduct*) { s->RemoveLastProduct(); }},
    };
    for (const auto& road : roads) {
        ShopProduct* first = Stock(shelf, pd);
        PriceLabel* label = shelf->priceLabel.Get();
        ASSERT_TRUE(label) << road.road;
        EXPECT_EQ(label->transform()->parent(), shelf->productPricePosition.Get());
        EXPECT_EQ(label->currentShelf.Get(), shelf);
        EXPECT_EQ(label->Price->text, "$1.50");
        // Stocked from the hands: the label stays out of the aim until the hands are empty.
        EXPECT_FALSE(label->collid->enabled());
        ASSERT_EQ(environment->priceLabels[pd].size(), 1u);
        EXPECT_EQ(environment->priceLabels[pd][0].Get(), label);
        EXPECT_EQ(PriceLabel::Instances(), std::vector<PriceLabel*>{label});
        // A second product keeps the label.
        ShopProduct* second = Stock(shelf, pd);
        EXPECT_EQ(shelf->priceLabel.Get(), label);

        shelf->RemoveProduct(second);
        road.takeLast(shelf, first);
        EXPECT_FALSE(shelf->priceLabel) << road.road;
        EXPECT_EQ(shelf->CurrentProductData(), nullptr) << road.road;
        EXPECT_TRUE(environment->priceLabels[pd].empty()) << road.road;
        EXPECT_TRUE(PriceLabel::Instances().empty()) << road.road;
        const engine::Handle<PriceLabel> old(label);
        Frames(1);
        EXPECT_FALSE(old) << road.road << ": the label object is destroyed";

        Stock(shelf, pd);
        ASSERT_TRUE(shelf->priceLabel) << road.road;
        EXPECT_EQ(environment->priceLabels[pd].size(), 1u) << road.road;
        EXPECT_EQ(PriceLabel::Instances().size(), 1u) << road.road;
        shelf->RemoveLastProduct();
        Frames(1);
    }
}

TEST_F(ShelfStockTest, TypesWithoutAPriceTagGetNoLabel) {
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1);
    pd->NeedPriceLabel = false;
    Stock(shelf, pd);
    EXPECT_FALSE(shelf->priceLabel);
    EXPECT_TRUE(PriceLabel::Instances().empty());
}

TEST_F(ShelfStockTest, AddingRaisesThePlaceEventAndMarksTheStockOnlyWhenAsked) {
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1);
    std::vector<Shelf*> raised;
    Shelf::OnPlaceProduct.Add([&](Shelf* s) { raised.push_back(s); });
    unit->SaveData(true);
    engine::Files::WaitForWrites();
    saver->needSave = false;

    ShopProduct* quiet = Spawn(pd);
    shelf->AddProduct(quiet, shelf->GetNextSpot(pd), false, false);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(saver->needSave);
    // Added without saving (the restore road): the label keeps its collider.
    EXPECT_TRUE(shelf->priceLabel->collid->enabled());

    ShopProduct* loud = Spawn(pd);
    shelf->AddProduct(loud, shelf->GetNextSpot(pd), true, true);
    EXPECT_EQ(raised, std::vector<Shelf*>{shelf});
    EXPECT_TRUE(saver->needSave);
    EXPECT_EQ(saver->LoadShelves().at(0).Products.at(0).productCount, 2);
}

// Whatever part of a product was moved to the hand layer comes back to "interactable" on the
// shelf, listed with the interaction system or not, and leaves the carried list.
TEST_F(ShelfStockTest, AProductPutOnAShelfNeverKeepsTheHandLayer) {
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1);
    const int tool = engine::LayerMask::NameToLayer("Tool");
    const int interactable = engine::LayerMask::NameToLayer("interactable");
    ASSERT_GE(tool, 0);
    ShopProduct* sp = Spawn(pd);
    // A render-less holder for the collider and a renderer beside it, not under it.
    engine::GameObject* holder = world->CreateGameObject("ColliderHolder", sp->transform());
    holder->AddComponent<engine::BoxCollider>();
    engine::GameObject* loose = world->CreateGameObject("LooseModel", sp->transform());
    loose->AddComponent<engine::MeshRenderer>();
    std::vector<engine::GameObject*> all{sp->gameObject(), holder, loose};
    for (engine::Renderer* r : sp->GetComponentsInChildren<engine::Renderer>(true)) {
        all.push_back(r->gameObject());
    }
    // The loose model is on the hand layer without being listed.
    interaction->AddGrabbedObjectChangedLayer(std::vector<engine::GameObject*>{sp->gameObject(), holder});
    for (engine::GameObject* go : all) {
        go->SetLayer(tool);
    }

    shelf->AddProduct(sp, shelf->GetNextSpot(pd), true, true);
    for (engine::GameObject* go : all) {
        EXPECT_EQ(go->layer(), interactable) << go->name;
        const bool listed = std::any_of(interaction->grabbedObjectChangedLayer.begin(),
                                        interaction->grabbedObjectChangedLayer.end(),
                                        [go](const auto& e) { return e.first.Get() == go; });
        EXPECT_FALSE(listed) << go->name;
    }
}

// Each spot that receives a product gets one decoration; whoever takes the product, its spot's
// decoration goes with it, so refilling a spot never stacks a second one.
TEST_F(ShelfStockTest, SpotDecorationsComeAndGoWithTheirProducts) {
    shelf->spotDecoration = engine::Resources::Load<engine::Template>("_Prefabs/Info");
    ASSERT_TRUE(shelf->spotDecoration);
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1);
    const struct {
        const char* road;
        std::function<void(ShopProduct*)> take;
    } roads[] = {
        {"taken back", [&](ShopProduct* sp) { shelf->RemoveProduct(sp); }},
        {"bought", [&](ShopProduct*) { shelf->RemoveLastProduct(); }},
    };
    for (const auto& road : roads) {
        Stock(shelf, pd);
        ShopProduct* last = Stock(shelf, pd);
        engine::Transform* spot = last->MySpot();
        EXPECT_EQ(Decorations(spot), 1) << road.road;
        EXPECT_EQ(spot->Find(Shelf::DecorationName)->localPosition(), glm::vec3(0.0f));
        road.take(last);
        EXPECT_EQ(Decorations(spot), 0) << road.road;
        Stock(shelf, pd);
        Frames(1);
        EXPECT_EQ(Decorations(spot), 1) << road.road;
        while (shelf->RemoveLastProduct()) {
        }
        Frames(1);
        for (const auto& s : shelf->productSpots) {
            EXPECT_EQ(Decorations(s.Get()), 0) << road.road;
        }
    }
}

TEST_F(ShelfStockTest, TheRestorePutsProductsAtOnceOnTheFirstSpotsWithoutEventOrSave) {
    ProductData* pd = Product(1, PT::Placing2x2x3);
    int raised = 0;
    Shelf::OnPlaceProduct.Add([&](Shelf*) { ++raised; });
    saver->needSave = false;
    shelf->SpawnInitialProducts(pd, 2);
    ASSERT_EQ(shelf->Products().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        ShopProduct* sp = shelf->Products()[static_cast<size_t>(i)];
        EXPECT_EQ(SpotIndex(shelf, sp), i);
        EXPECT_LT(glm::distance(sp->transform()->position(), shelf->productSpots[static_cast<size_t>(i)]->position()),
                  1e-5f);
        EXPECT_EQ(sp->GetLocation(), ShopProduct::Location::OnShelf);
    }
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(saver->needSave);
    EXPECT_EQ(shelf->CurrentProductData(), pd);
    EXPECT_TRUE(shelf->priceLabel->collid->enabled());
}

// A content change can leave a saved count above what the layout chosen now holds: the shelf keeps
// what fits and says what was dropped.
TEST_F(ShelfStockTest, ARestoredCountBeyondTheLayoutIsClampedAndLogged) {
    ProductData* pd = Product(1, PT::Placing2x2x3); // 3 spots
    engine::LogCapture log;
    shelf->SpawnInitialProducts(pd, 8);
    EXPECT_EQ(shelf->Products().size(), 3u);
    EXPECT_TRUE(log.Contains("5 of 8 saved products of PRODUCT_1 (1)")) << ::testing::PrintToString(log.Texts());
    // Stocked to its capacity: no spot left.
    EXPECT_EQ(shelf->GetNextSpot(pd), nullptr);
}

// ---- Focus, actions and the long press --------------------------------------------------------

class ShelfInteractionTest : public ShelfStockTest {
public:
    // A box of the product in the hands; open or closed, holding n products.
    Cardbox* BoxInHands(ProductData* pd, int n, bool open) {
        engine::GameObject* go = world->CreateGameObject("Box");
        auto* box = go->AddComponent<Cardbox>();
        box->prod = pd;
        for (int i = 0; i < n; ++i) {
            box->products.emplace_back(Spawn(pd));
        }
        if (open) {
            box->Open();
        }
        interaction->CurrentGrabbedObject = box;
        return box;
    }
};

TEST_F(ShelfInteractionTest, TheShelfIsFocusedOnlyWithAnOpenBoxOfProductsInTheHands) {
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1);
    struct Case {
        const char* hands;
        int products;
        bool open;
        bool box;
        bool focusable;
    };
    const Case cases[] = {
        {"empty hands", 0, false, false, false},
        {"closed box with products", 3, false, true, false},
        {"open empty box", 0, true, true, false},
        {"open box with products", 3, true, true, true},
    };
    for (const Case& c : cases) {
        interaction->CurrentGrabbedObject = nullptr;
        if (c.box) {
            BoxInHands(pd, c.products, c.open);
        }
        EXPECT_EQ(shelf->CanBeInteracted(interaction), c.focusable) << c.hands;
        const ActionData* action = shelf->GetDefaultAction(interaction);
        ASSERT_TRUE(action) << c.hands;
        EXPECT_EQ(action->actionType, c.focusable ? ActionType::PUT_ON : ActionType::MOVE) << c.hands;
    }
}

TEST_F(ShelfInteractionTest, TakingBackIsOfferedWithEmptyHandsOrABoxOfTheSameTypeWithRoom) {
    ProductData* pd = Product(1, PT::Rows5xColumns4xHeight1);
    ProductData* other = Product(2, PT::Rows5xColumns4xHeight1);
    pd->boxNumber = 3;
    struct Case {
        const char* hands;
        ProductData* boxType; // none: empty hands
        int inBox;
        bool open;
        bool offered;
    };
    const Case cases[] = {
        {"empty hands", nullptr, 0, false, true},
        {"closed box of the type with room", pd, 2, false, true},
        {"open box of the type with room", pd, 1, true, true},
        {"box of the type, full", pd, 3, true, false},
        {"box of another type", other, 1, true, false},
    };
    EXPECT_TRUE(shelf->GetAvailableActions(interaction).empty()) << "an empty shelf offers nothing";
    Stock(shelf, pd);
    for (const Case& c : cases) {
        interaction->CurrentGrabbedObject = nullptr;
        if (c.boxType) {
            BoxInHands(c.boxType, c.inBox, c.open);
        }
        const ActionList actions = shelf->GetAvailableActions(interaction);
        if (c.offered) {
            ASSERT_EQ(actions.size(), 1u) << c.hands;
            EXPECT_EQ(actions[0]->actionType, ActionType::PICK_UP_FROM_SHELF) << c.hands;
        } else {
            EXPECT_TRUE(actions.empty()) << c.hands;
        }
    }
}

TEST_F(ShelfInteractionTest, TheMoveHintShowsOnceTheTutorialIsPastStepEleven) {
    for (int step = 0; step <= 12; ++step) {
        EXPECT_EQ(shelf->ShouldDisplayLongClickInteractionHint(), step > 11) << step;
        saver->IncreaseTutorialStep();
    }
}

// Holding a tap on a shelf with empty hands picks the whole unit up for moving; a unit that may
// not move, or hands that hold something, keep it where it is.
TEST_F(ShelfInteractionTest, ALongPressOnAShelfMovesTheUnit) {
    struct Case {
        const char* what;
        bool blockMoving;
        bool holding;
        bool moves;
    };
    // The case that moves the unit goes last: the unit stays in the hands.
    const Case cases[] = {
        {"unit may not move", true, false, false},
        {"something in the hands", false, true, false},
        {"empty hands", false, false, true},
    };
    for (const Case& c : cases) {
        unit->SetBlockMoving(c.blockMoving);
        interaction->CurrentGrabbedObject = c.holding ? Carryable("Held", {5, 0, 5}) : nullptr;
        engine::LogCapture log;
        shelf->OnInteraction(interaction);
        EXPECT_TRUE(log.Contains("Checking LONG CLICK ")) << c.what;
        EXPECT_EQ(shelf->SupportsLongClick(), !c.blockMoving && !c.holding) << c.what;
        Input().PointerDown(Centre());
        Seconds(Interactable::longClickTime + 0.1);
        Input().PointerUp(Centre());
        Frames(1);
        EXPECT_EQ(log.Contains("HANDLING LONG CLICK "), c.moves) << c.what;
        EXPECT_EQ(unit->IsGrabbed(), c.moves) << c.what;
        if (c.moves) {
            EXPECT_EQ(interaction->GetGrabbedObject(), unit) << c.what;
        }
    }
}

TEST_F(ShelfInteractionTest, FocusPlaysTheSelectAnimationForwardAndBack) {
    struct Anim : engine::Behaviour, IShelfSelectAnim {
        std::vector<char> played;
        void PlayForward() override { played.push_back('F'); }
        void PlayBack() override { played.push_back('B'); }
    };
    auto* anim = shelf->gameObject()->AddComponent<Anim>();
    shelf->shelfSelectAnim = anim;
    shelf->ToOutline = shelf->gameObject()->AddComponent<engine::MeshRenderer>();
    shelf->ShowOutlineImpl(true);
    shelf->ShowOutlineImpl(false);
    EXPECT_EQ(anim->played, (std::vector<char>{'F', 'B'}));
}

} // namespace
} // namespace shopfloor::testing
