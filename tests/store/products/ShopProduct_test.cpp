/*
 * These tests follow a product from its spawn through shelf, box and belt to the client's bag,
 * checking what each move does to its location, colliders, interaction flags and parent. Moves can
 * be instant or animated, so the tests advance time with Seconds and look before and after the
 * moment a jump or flight should end. Effects that wait for such a moment must be dropped when the
 * product has been destroyed, scanned or moved elsewhere meanwhile. Scanning reaches the checkout
 * through the callbacks in CheckoutSeams, which the tests replace to supply the bag and to count
 * the notifications.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "store/layout/Checkout.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

using Location = ShopProduct::Location;

TEST_F(BoxTest, SpawnProductCopiesTheTemplateWithItsDataOrRefuses) {
    BuildBoxStore();
    ProductData* pd = BoxedProduct(1);
    ShopProduct* sp = products->SpawnProduct(pd);
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->ProductData(), pd);
    EXPECT_EQ(sp->gameObject()->name, "Butter");

    ProductData* broken = BoxedProduct(2);
    broken->productPrefabName = "Products/NoSuchProduct";
    engine::LogCapture log;
    // An unknown template and missing data both give null and a log line, hence at least two
    // lines. Callers have to check the result before using it.
    EXPECT_EQ(products->SpawnProduct(broken), nullptr);
    EXPECT_EQ(products->SpawnProduct(nullptr), nullptr);
    EXPECT_GE(log.Count("ProductManager"), 2);
}

TEST_F(BoxTest, PlacingOnASpotSetsTheFlagsOfItsLocation) {
    struct Case {
        Location where;
        bool immediate, enableCollider, useRack;
    };
    BuildBoxStore();
    ProductData* pd = BoxedProduct(1);
    for (const Case c : {Case{Location::OnShelf, true, true, false}, Case{Location::OnShelf, false, true, true},
                         Case{Location::InCardbox, true, false, false}, Case{Location::OnCheckout, false, false, false},
                         Case{Location::InClientBag, true, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.where));
        engine::GameObject* spotGo = world->CreateGameObject("Spot");
        spotGo->transform()->SetPosition({1, 1, 1});
        spotGo->transform()->SetEulerAngles({0, 90, 0});
        ShopProduct* sp = products->SpawnProduct(pd);
        // The collider starts switched off, so finding it enabled later proves that the placement
        // did it.
        sp->Collider()->SetEnabled(false);
        engine::BoxCollider* rack = nullptr;
        if (c.useRack) {
            rack = sp->gameObject()->AddComponent<engine::BoxCollider>();
            rack->SetEnabled(false);
            sp->rackCollider = rack;
        }
        sp->PlaceOnSpot(spotGo->transform(), c.where, 0.2f, c.immediate, c.enableCollider);
        // Shelf and box are the places where a product remembers its spot and can be interacted
        // with on mouse up. On the belt or in the bag it still becomes a child of the spot, but
        // MySpot stays null.
        const bool held = c.where == Location::OnShelf || c.where == Location::InCardbox;
        EXPECT_EQ(sp->GetLocation(), c.where);
        EXPECT_EQ(sp->transform()->parent(), spotGo->transform());
        EXPECT_EQ(sp->InteractionOnMouseUp(), held);
        EXPECT_EQ(sp->CanInteract, held);
        EXPECT_EQ(sp->CanInteractWithoutAim(), !held);
        EXPECT_EQ(sp->MySpot(), held ? spotGo->transform() : nullptr);
        if (c.useRack) {
            EXPECT_TRUE(rack->enabled());
            // When a rack collider is set, it is enabled in place of the product's own one. Having
            // both on would make this check fail.
            EXPECT_FALSE(sp->GetComponents<engine::BoxCollider>().front()->enabled()) << "the rack collider instead";
        } else {
            EXPECT_EQ(sp->Collider()->enabled(), c.enableCollider);
        }
        if (!c.immediate) {
            // An animated move must not have arrived yet right after the call. The position is
            // compared with the spot only after jumpTime plus a small margin, while an immediate
            // move is compared at once.
            EXPECT_GT(glm::distance(sp->transform()->position(), glm::vec3(1, 1, 1)), 0.01f);
            Seconds(sp->jumpTime + 0.05);
        }
        EXPECT_LT(glm::distance(sp->transform()->position(), glm::vec3(1, 1, 1)), 1e-3f);
        EXPECT_NEAR(sp->transform()->eulerAngles().y, 90.0f, 0.1f);
        // The product's first frame (its Start) keeps what the spot set.
        Seconds(0.05);
        EXPECT_EQ(sp->InteractionOnMouseUp(), held);
    }
}

TEST_F(BoxTest, CheckoutPushOnlyForAnAnimatedMoveOntoTheBeltAndAfterTheJump) {
    struct Case {
        bool setting, immediate;
        Location where;
        bool pushed;
    };
    BuildBoxStore();
    ProductData* pd = BoxedProduct(1);
    // The first case meets all three conditions: the setting is on, the move is animated and the
    // target is the checkout. Each other case changes one of them and must end without a
    // Rigidbody.
    for (const Case c : {Case{true, false, Location::OnCheckout, true}, Case{false, false, Location::OnCheckout, false},
                         Case{true, true, Location::OnCheckout, false}, Case{true, false, Location::OnShelf, false}}) {
        SCOPED_TRACE(::testing::Message() << c.setting << c.immediate << static_cast<int>(c.where));
        products->AddRigidbodyOnShopProductInCheckout = c.setting;
        engine::GameObject* spotGo = world->CreateGameObject("Belt");
        spotGo->transform()->SetPosition({2, 1, 0});
        ShopProduct* sp = products->SpawnProduct(pd);
        sp->PlaceOnSpot(spotGo->transform(), c.where, ShopProduct::CheckoutJumpHeight, c.immediate, false);
        // The two waits look at 0.8 and 1.2 times jumpTime, so the push is shown to be absent
        // during the jump and present after it.
        Seconds(sp->jumpTime * 0.8);
        EXPECT_EQ(sp->GetComponent<engine::Rigidbody>(), nullptr);
        Seconds(sp->jumpTime * 0.4);
        EXPECT_EQ(sp->GetComponent<engine::Rigidbody>() != nullptr, c.pushed);
    }
}

TEST_F(BoxTest, TheBeltPushBelongsToTheProductAndSkipsAProductThatMovedOn) {
    enum class Then { DestroyObject, DestroyProduct, Scanned, TakenOffTheBelt, Stays };
    struct Case {
        Then then;
        bool pushed;
    };
    BuildBoxStore();
    ProductData* pd = BoxedProduct(1);
    products->AddRigidbodyOnShopProductInCheckout = true;
    for (const Case c : {Case{Then::DestroyObject, false}, Case{Then::DestroyProduct, false}, Case{Then::Scanned, false},
                         Case{Then::TakenOffTheBelt, false}, Case{Then::Stays, true}}) {
        SCOPED_TRACE(static_cast<int>(c.then));
        engine::GameObject* belt = world->CreateGameObject("Belt");
        belt->transform()->SetPosition({2, 1, 0});
        engine::GameObject* shelfSpot = world->CreateGameObject("ShelfSpot");
        ShopProduct* sp = products->SpawnProduct(pd);
        // The object is tracked apart from the product, because destroying the product component
        // leaves its game object alive, and that object must not get a Rigidbody either.
        engine::Handle<engine::GameObject> go = sp->gameObject();
        // The time is copied now because two of the cases destroy the product before it is needed
        // again.
        const double jump = sp->jumpTime;
        sp->PlaceOnSpot(belt->transform(), Location::OnCheckout, ShopProduct::CheckoutJumpHeight, false, false);
        // At 0.4 of the jump the push is still pending, so every case interferes before it is due.
        // The later wait brings the total to 1.2.
        Seconds(jump * 0.4);
        switch (c.then) {
        case Then::DestroyObject: engine::Destroy(sp->gameObject()); break;
        case Then::DestroyProduct: engine::Destroy(sp); break;
        case Then::Scanned: sp->HandleScanned(); break;
        case Then::TakenOffTheBelt:
            // The product is moved at once to a shelf while its belt jump is unfinished, so the
            // push that was planned for the belt no longer applies.
            sp->PlaceOnSpot(shelfSpot->transform(), Location::OnShelf, 0.0f, true, true);
            break;
        case Then::Stays: break;
        }
        // Past the push, before a scanned product's flight ends.
        Seconds(jump * 0.8);
        if (c.then == Then::DestroyObject) {
            EXPECT_FALSE(go);
            // The object is gone, so there is nothing left to look for a Rigidbody on.
            continue;
        }
        ASSERT_TRUE(go);
        EXPECT_EQ(go->GetComponent<engine::Rigidbody>() != nullptr, c.pushed);
        engine::Destroy(go.Get());
        Frames(1);
    }
}

TEST_F(BoxTest, MovingIntoTheBagHidesAtTheEndAndTurnsInteractionOff) {
    BuildBoxStore();
    ProductData* pd = BoxedProduct(1);
    engine::GameObject* bag = world->CreateGameObject("Bag");
    bag->transform()->SetPosition({0, 1, 2});
    ShopProduct* sp = products->SpawnProduct(pd);
    auto* rack = sp->gameObject()->AddComponent<engine::BoxCollider>();
    sp->rackCollider = rack;
    sp->MoveTo(bag->transform(), 0.2f, true);
    // Location and interaction change as soon as the move starts, while hiding waits for its end.
    // With 0.2 passed to MoveTo, the product is still active at 0.1 seconds and hidden at 0.25,
    // when the rack collider is off too.
    EXPECT_EQ(sp->GetLocation(), Location::InClientBag);
    EXPECT_FALSE(sp->CanInteract);
    Seconds(0.1);
    EXPECT_TRUE(sp->gameObject()->activeSelf());
    Seconds(0.15);
    EXPECT_FALSE(sp->gameObject()->activeSelf());
    EXPECT_FALSE(rack->enabled());
}

TEST_F(BoxTest, ThePriceIsTheOneOfTheMomentAClientTookIt) {
    BuildBoxStore();
    ProductData* pd = BoxedProduct(1);
    pd->SetMyStorePrice(2.5f);
    ShopProduct* sp = products->SpawnProduct(pd);
    // The price is stored on the product here. Raising the type's price from 2.5 to 4.0 afterwards
    // must not change what this unit costs.
    sp->SetCurrentPrice();
    pd->SetMyStorePrice(4.0f);
    EXPECT_FLOAT_EQ(sp->GetCurrentPrice(), 2.5f);
}

TEST_F(BoxTest, ScanningFliesToTheBagOnceAndDestroysTheProduct) {
    Checkout* checkout = nullptr;
    engine::Transform* bag = nullptr;
    BuildBoxStore([&] {
        engine::GameObject* go = world->CreateGameObject("Checkout");
        go->transform()->SetPosition({0, 0, 4});
        checkout = go->AddComponent<Checkout>();
        bag = world->CreateGameObject("CheckoutBag", go->transform())->transform();
        bag->SetLocalPosition({1, 1, 0});
    });
    ProductData* pd = BoxedProduct(1);
    std::vector<ShopProduct*> told;
    // The bag is given out for this checkout alone; asking with another one yields null. The
    // callbacks capture this test's locals by reference, so they may be called only while it runs.
    ShopProduct::CheckoutSeams().checkoutBag = [&](Checkout* c) { return c == checkout ? bag : nullptr; };
    ShopProduct::CheckoutSeams().onProductScanned = [&](Checkout*, ShopProduct* p) { told.push_back(p); };

    // This product was never made ready for a checkout, so a forced scan logs a message and leaves
    // it unscanned.
    ShopProduct* lonely = products->SpawnProduct(pd);
    {
        engine::LogCapture log;
        lonely->TryForceScanProduct();
        EXPECT_EQ(log.Count("Cannot scan product: myCheckout is not set"), 1);
        EXPECT_FALSE(lonely->IsScanned());
    }

    ShopProduct* sp = products->SpawnProduct(pd);
    engine::Handle<engine::GameObject> go = sp->gameObject();
    sp->SetReadyForCheckout(checkout, true);
    EXPECT_TRUE(sp->CanInteract);
    sp->TryForceScanProduct();
    ASSERT_EQ(told.size(), 1u) << "the checkout is told at once";
    EXPECT_FALSE(sp->CanInteract);
    EXPECT_FALSE(sp->CanBeInteracted(interaction)) << "a scanned product takes no more taps";
    // The player is put behind the right checkout so that the next tap has no other reason to be
    // refused than the earlier scan. Neither the tap nor a second forced scan may tell the
    // checkout again.
    interaction->SetCurrentCheckout(checkout);
    sp->OnInteractionAction(interaction);
    sp->TryForceScanProduct();
    EXPECT_EQ(told.size(), 1u);
    // The product must still exist 0.3 seconds after the scan, while it flies to the bag, and be
    // gone by 0.6.
    Seconds(0.3);
    ASSERT_TRUE(go);
    Seconds(0.3);
    EXPECT_FALSE(go);
}

TEST_F(BoxTest, ATapScansOnlyFromBehindTheProductsCheckout) {
    Checkout* checkout = nullptr;
    BuildBoxStore([&] {
        checkout = world->CreateGameObject("Checkout")->AddComponent<Checkout>();
    });
    ProductData* pd = BoxedProduct(1);
    int told = 0;
    ShopProduct::CheckoutSeams().onProductScanned = [&](Checkout*, ShopProduct*) { ++told; };
    ShopProduct* sp = products->SpawnProduct(pd);
    engine::GameObject* belt = world->CreateGameObject("Belt");
    // The product is placed without a jump and made ready before the first tap. Between the two
    // taps just the player's current checkout changes, so that alone decides whether the scan
    // happens.
    sp->PlaceOnSpot(belt->transform(), Location::OnCheckout, ShopProduct::CheckoutJumpHeight, true, false);
    sp->SetReadyForCheckout(checkout, true);
    sp->OnInteractionAction(interaction);
    EXPECT_EQ(told, 0) << "the player is not behind the checkout";
    interaction->SetCurrentCheckout(checkout);
    sp->OnInteractionAction(interaction);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(sp->IsScanned());
}

} // namespace
} // namespace shopfloor::testing
