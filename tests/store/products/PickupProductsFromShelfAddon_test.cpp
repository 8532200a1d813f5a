/*
 * These tests take stocked products off a shelf and follow them into the box in the player's
 * hands, then read the shelf's list, the box's count and the hands.
 * CheckCanGetProductFromThisShelf gives the answer without moving anything, and
 * TryPickupProductFromShelf does the move, so many tests ask both and expect them to agree.
 * BuildPickupStore has to run first, because the shelves and product types that Stock and Carry
 * work with are null until then. Refusals are tested as closely as successes: the product must
 * stay listed and the hands must keep what they held.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

using Addon = PickupProductsFromShelfAddon;

// A store with one unit of two shelves, its products stocked; boxes are made per test.
class PickupTest : public BoxTest {
public:
    // Runs `before` inside the store's own build step, right after the unit exists, so a test can
    // add objects that must be there while the store is built. The unit joins the store's
    // cupboards only after that step, and the shelf pointers are read last.
    void BuildPickupStore(const std::function<void()>& before = {}) {
        BuildBoxStore([&] {
            unit = Unit("Unit", {0, 0, 3},
                        {{{{ShelfPlacingType::Rows5xColumns4xHeight1, 6}}, {{ShelfPlacingType::Rows5xColumns4xHeight1, 6}}}});
            if (before) {
                before();
            }
        });
        store->cupboards.emplace_back(unit);
        apples = BoxedProduct(1);
        // Three is below the six spots most carried boxes get here, so the type's limit is reached
        // while spots are still free.
        apples->boxNumber = 3;
        pears = BoxedProduct(2);
        shelf = unit->Shelves()[0];
        other = unit->Shelves()[1];
    }

    // The carried box: built, filled with `count` of pd, opened and taken into the hands.
    Cardbox* Carry(int spotCount, ProductData* pd, int count, const std::string& name = "ProductCardbox",
                   const char* madeFrom = kBoxTemplate) {
        // The order matters: the box gets its content first, is opened because a closed box
        // refuses products, and is then grabbed. A null madeFrom gives a box without a known kind,
        // whatever its name.
        Cardbox* box = Box(spotCount, {0, 0.3f, -2}, name, madeFrom);
        box->Init(pd, count, true);
        box->Open();
        box->Grab(true);
        Frames(2);
        return box;
    }

    Cupboard* unit = nullptr;
    Shelf* shelf = nullptr;
    Shelf* other = nullptr;
    ProductData* apples = nullptr;
    ProductData* pears = nullptr;
};

TEST_F(PickupTest, WithEmptyHandsTheProductComesBackInANewOpenBoxInTheHands) {
    BuildPickupStore();
    ShopProduct* sp = Stock(shelf, apples);
    Stock(shelf, apples);
    // The handle turns false once the object is destroyed, which the raw pointer could not show.
    // It is read a frame after the pickup.
    engine::Handle<ShopProduct> handle = sp;
    std::vector<ShopProduct*> raised;
    Addon::PickedUpProduct.Add([&](ShopProduct* p) { raised.push_back(p); });
    ASSERT_TRUE(Addon::CheckCanGetProductFromThisShelf(sp, interaction));
    EXPECT_EQ(sp->GetDefaultAction(interaction)->actionType, ActionType::PICK_UP_FROM_SHELF);

    ASSERT_TRUE(Addon::TryPickupProductFromShelf(sp));
    EXPECT_EQ(raised, std::vector<ShopProduct*>{sp});
    EXPECT_EQ(shelf->Products().size(), 1u);
    Frames(1);
    EXPECT_FALSE(handle) << "the product on the shelf is replaced by a new one in the box";
    Cardbox* box = interaction->GetGrabbedCardbox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsOpened());
    EXPECT_EQ(box->GetProductsNumber(), 1);
    EXPECT_EQ(box->GetProductData(), apples);
    EXPECT_TRUE(box->Products().front()->gameObject()->activeSelf());
    // The spawned box knows the template it was made from, so it takes the next one of its kind.
    EXPECT_EQ(box->TemplateId(), apples->CardboxPrefab()->Path());
    // Two units were stocked and one was taken, so this is the last one. It must join the box
    // already in the hands instead of causing a second box.
    ShopProduct* next = shelf->Products().back();
    ASSERT_TRUE(Addon::CheckCanGetProductFromThisShelf(next, interaction));
    ASSERT_TRUE(Addon::TryPickupProductFromShelf(next));
    EXPECT_EQ(interaction->GetGrabbedCardbox(), box);
    EXPECT_EQ(box->GetProductsNumber(), 2);
}

TEST_F(PickupTest, TheHandsBoxTakesProductsBackUntilItsTypesBoxNumber) {
    BuildPickupStore();
    for (int i = 0; i < 4; ++i) {
        Stock(shelf, apples);
    }
    // The box starts with one unit of a limit of three, so the loop succeeds for counts 2 and 3.
    // Of the four stocked products two then remain, and the next request is refused with three of
    // the six spots still free.
    Cardbox* box = Carry(6, apples, 1);
    for (int expected = 2; expected <= 3; ++expected) {
        ShopProduct* sp = shelf->Products().back();
        ASSERT_TRUE(Addon::CheckCanGetProductFromThisShelf(sp, interaction));
        ASSERT_TRUE(Addon::TryPickupProductFromShelf(sp));
        EXPECT_EQ(box->GetProductsNumber(), expected);
        ShopProduct* added = box->Products().back();
        EXPECT_EQ(added->GetLocation(), ShopProduct::Location::InCardbox);
        EXPECT_EQ(added->transform()->parent(), added->MySpot());
        for (engine::Renderer* r : added->GetComponentsInChildren<engine::Renderer>(true)) {
            EXPECT_EQ(r->gameObject()->layer(), engine::LayerMask::NameToLayer("Tool")) << "joins the carried layer";
        }
    }
    ShopProduct* last = shelf->Products().back();
    EXPECT_FALSE(Addon::CheckCanGetProductFromThisShelf(last, interaction)) << "boxNumber reached";
    EXPECT_FALSE(last->CanBeInteracted(interaction));
    EXPECT_EQ(shelf->Products().size(), 2u);
}

TEST_F(PickupTest, TakingBackIsRefusedWithAnotherBoxTypeOrKindOrAClosedBox) {
    // The kind of a box is the template it was made from, whatever its object is called.
    enum class Hands { OtherType, OtherKind, OtherKindSameName, NoKind, Closed, EmptyRightKind, RightKindOtherName };
    struct Case {
        Hands hands;
        bool allowed;
    };
    for (const Case c : {Case{Hands::OtherType, false}, Case{Hands::OtherKind, false},
                         Case{Hands::OtherKindSameName, false}, Case{Hands::NoKind, false}, Case{Hands::Closed, false},
                         Case{Hands::EmptyRightKind, true}, Case{Hands::RightKindOtherName, true}}) {
        SCOPED_TRACE(static_cast<int>(c.hands));
        // Each case gets a fresh world, as the hands and the shelf keep what the previous case
        // left in them. BuildPickupStore then points the fixture's members at the new objects.
        NewWorld();
        BuildPickupStore();
        ShopProduct* sp = Stock(shelf, apples);
        Cardbox* box = nullptr;
        switch (c.hands) {
        case Hands::OtherType: box = Carry(6, pears, 1); break;
        case Hands::OtherKind: box = Carry(6, apples, 1, "VegetableCrate", kFurnitureBoxTemplate); break;
        // Name and template are set against each other here: the name fits a product box but the
        // template is the furniture one, so it is refused. RightKindOtherName is the reverse and
        // is accepted.
        case Hands::OtherKindSameName: box = Carry(6, apples, 1, "ProductCardbox(Clone)", kFurnitureBoxTemplate); break;
        case Hands::NoKind: box = Carry(6, apples, 1, "ProductCardbox", nullptr); break;
        case Hands::RightKindOtherName: box = Carry(6, apples, 1, "Crate"); break;
        case Hands::Closed:
            box = Carry(6, apples, 1);
            box->Close();
            break;
        // The box was set up for pears but holds none, so its old type does not block apples.
        case Hands::EmptyRightKind: box = Carry(6, pears, 0); break;
        }
        EXPECT_EQ(Addon::CheckCanGetProductFromThisShelf(sp, interaction), c.allowed);
        EXPECT_EQ(sp->CanBeInteracted(interaction), c.allowed);
        // The count before the attempt differs per case: the empty box goes from 0 to 1,
        // RightKindOtherName from 1 to 2, and refused boxes keep their number.
        const int before = box->GetProductsNumber();
        EXPECT_EQ(Addon::TryPickupProductFromShelf(sp), c.allowed);
        EXPECT_EQ(interaction->GetGrabbedObject(), box) << "the hands keep their box";
        EXPECT_EQ(shelf->Products().size(), c.allowed ? 0u : 1u);
        EXPECT_EQ(box->GetProductsNumber(), before + (c.allowed ? 1 : 0));
        if (c.allowed) {
            EXPECT_EQ(box->GetProductData(), apples) << "an empty box becomes a box of the type taken";
        }
    }
}

TEST_F(PickupTest, AFurnitureBoxInTheHandsIsNeverReplacedByAProductBox) {
    CardboxFurniture* held = nullptr;
    // The box is created during the store's build but filled and grabbed afterwards. It carries a
    // product box's name, so the refusal cannot come from the name.
    BuildPickupStore([&] { held = Box<CardboxFurniture>(0, {0, 0.3f, -2}, "ProductCardbox"); });
    ShopProduct* sp = Stock(shelf, apples);
    held->Init(furniture, 1, true);
    held->Grab(true);
    Frames(2);
    EXPECT_FALSE(Addon::TryPickupProductFromShelf(sp));
    EXPECT_EQ(interaction->GetGrabbedObject(), held);
    EXPECT_EQ(shelf->Products().size(), 1u);
}

TEST_F(PickupTest, ABoxWithFewerSpotsThanItsBoxNumberRefusesWhenFullAndTheProductStays) {
    BuildPickupStore();
    // The limit is raised above the two spots of the box, so the spots run out first: the count
    // goes from 1 to 2 and the third unit is refused although 5 is not reached.
    apples->boxNumber = 5;
    Stock(shelf, apples);
    Stock(shelf, apples);
    Cardbox* box = Carry(2, apples, 1);
    ASSERT_TRUE(Addon::TryPickupProductFromShelf(shelf->Products().back()));
    ASSERT_EQ(box->GetProductsNumber(), 2);
    ShopProduct* stays = shelf->Products().back();
    engine::Handle<ShopProduct> handle = stays;
    EXPECT_FALSE(Addon::CheckCanGetProductFromThisShelf(stays, interaction)) << "no free spot";
    EXPECT_FALSE(Addon::TryPickupProductFromShelf(stays));
    // The box itself refuses too, even when asked directly and not through the addon.
    EXPECT_FALSE(box->AddProductInstant(apples));
    Frames(1);
    EXPECT_TRUE(handle);
    EXPECT_EQ(shelf->Products().size(), 1u);
    EXPECT_EQ(box->GetProductsNumber(), 2);
}

TEST_F(PickupTest, AProductWhoseCopyCannotBeMadeStaysOnItsShelf) {
    // Both routes need a copy: with empty hands a new box has to be made for it, with a carried
    // box the copy goes into that one.
    for (const bool carrying : {false, true}) {
        SCOPED_TRACE(carrying ? "a box in the hands" : "empty hands");
        NewWorld();
        BuildPickupStore();
        // A product whose template is gone: the box can make no copy of it.
        ProductData* ghost = BoxedProduct(9);
        ghost->productPrefabName = "Products/NoSuchProduct";
        engine::Transform* spot = shelf->GetNextSpot(ghost);
        // The ghost type has no template to spawn from, so an apple is spawned and given the
        // ghost's data. It is then listed on the shelf and placed on the spot, as a normally
        // stocked product would be.
        ShopProduct* sp = Spawn(apples);
        sp->SetProductData(ghost);
        shelf->AddProduct(sp, spot, true, true);
        sp->PlaceOnSpot(spot, ShopProduct::Location::OnShelf, shelf->GetJumpHeight(), true, true);
        engine::Handle<ShopProduct> handle = sp;
        // A box with zero units needs no copies when it is set up, so the missing template first
        // matters during the pickup.
        Cardbox* box = carrying ? Carry(6, ghost, 0) : nullptr;
        int raised = 0;
        Addon::PickedUpProduct.Add([&](ShopProduct*) { ++raised; });
        engine::LogCapture log;
        EXPECT_FALSE(Addon::TryPickupProductFromShelf(sp));
        Frames(1);
        EXPECT_TRUE(handle) << "the product is not destroyed";
        EXPECT_EQ(shelf->Products().size(), 1u);
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(log.Count("stays on the shelf"), 1);
        if (carrying) {
            EXPECT_EQ(interaction->GetGrabbedObject(), box);
            EXPECT_EQ(box->GetProductsNumber(), 0);
        } else {
            EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
            // A box made for empty hands must be gone again after the frame that has passed, or
            // each failed attempt would leave one in the store.
            EXPECT_TRUE(spawner->GetComponentsInChildren<Cardbox>().empty()) << "the empty box is not left behind";
        }
        // The handler refers to this pass's `raised`, so it must be removed before that variable
        // goes out of scope.
        Addon::PickedUpProduct.Clear();
    }
}

TEST_F(PickupTest, TheFirstFreeSpotIsTheEarliestThatNoProductOfTheBoxTakes) {
    BuildPickupStore();
    Cardbox* box = nullptr;
    box = Box(4);
    box->Init(apples, 3, true);
    // Three products take spots 0 to 2 of four, which leaves index 3.
    EXPECT_EQ(Addon::FindFirstFreeSpot(box), box->spots[3].Get());
    // The middle product goes to a shelf: its spot is the first free one again.
    box->Open();
    ShopProduct* middle = box->Products()[1];
    // The product leaves the box's list and also forgets its spot, so nothing in the box claims
    // spot 1 any more. Spots 0 and 2 stay taken, and the search must return the gap before the
    // free spot 3.
    box->products.erase(box->products.begin() + 1);
    middle->SetSpot(nullptr);
    EXPECT_EQ(Addon::FindFirstFreeSpot(box), box->spots[1].Get());
    box->Init(apples, 0, true);
    Cardbox* full = Box(2, {2, 0.3f, -2});
    full->Init(apples, 2, true);
    // A full box and a null box give the same answer, null, so a caller needs just one test for
    // "no spot".
    EXPECT_EQ(Addon::FindFirstFreeSpot(full), nullptr);
    EXPECT_EQ(Addon::FindFirstFreeSpot(nullptr), nullptr);
}

TEST_F(PickupTest, AProductNoShelfOfTheStoreListsIsNotTakenBack) {
    BuildPickupStore();
    // This product was spawned but never added to a shelf, so the lookup finds no owner and the
    // pickup ends without a box appearing in the hands.
    ShopProduct* loose = Spawn(apples);
    EXPECT_EQ(Addon::FindProductShelf(loose), nullptr);
    EXPECT_FALSE(Addon::TryPickupProductFromShelf(loose));
    // Stocking the second shelf shows that the lookup goes past the first one.
    ShopProduct* stocked = Stock(other, pears);
    EXPECT_EQ(Addon::FindProductShelf(stocked), other);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
}

TEST_F(PickupTest, ATapOnAStockedProductTakesItBack) {
    BuildPickupStore();
    ShopProduct* sp = Stock(shelf, apples);
    sp->rackCollider = sp->Collider();
    // This goes through the product's own interaction entry point instead of calling the addon, so
    // it covers the link between a tap and the pickup.
    sp->OnInteractionAction(interaction);
    EXPECT_TRUE(shelf->Products().empty());
    ASSERT_TRUE(interaction->GetGrabbedCardbox());
    EXPECT_EQ(interaction->GetGrabbedCardbox()->GetProductsNumber(), 1);
}

} // namespace
} // namespace shopfloor::testing
