/*
 * Takes one product from box or shelf to the belt and on into a bag, with location deciding what a
 * tap can do. PlaceOnSpot sets the location together with the matching tap rules; a tap then
 * reaches OnInteractionAction, which tries to take a shelf product back into a box and, failing
 * that, scans it if its checkout allows. A scan needs the checkout from SetReadyForCheckout, runs
 * once per product and ends in its destruction. Each animated move first kills the running tweens,
 * so an older move does not compete with it.
 */
#include "store/products/ShopProduct.h"

#include <glm/geometric.hpp>

#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/tween/Tween.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "store/products/PickupProductsFromShelfAddon.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<ShopProduct>("ShopProduct")
                              .Base<Interactable>()
                              .Field("productData", &ShopProduct::productData)
                              .Field("jumpTime", &ShopProduct::jumpTime)
                              .Field("useOwnOutline", &ShopProduct::useOwnOutline)
                              .Field("rackCollider", &ShopProduct::rackCollider);

// Dividing by the length gives every direction the same strength, so the force settings alone
// decide the push. A point almost at the centre has no usable direction and would divide by nearly
// zero, so straight up is used.
glm::vec3 RandomDirection() {
    const glm::vec3 v = engine::Random::InsideUnitSphere();
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

} // namespace

// One table shared by all products, made on the first call. It is returned by reference, so
// setting an entry changes the scans of each product from then on.
ShopProductCheckoutSeams& ShopProduct::CheckoutSeams() {
    static ShopProductCheckoutSeams seams;
    return seams;
}

void ShopProduct::SetProductData(shopfloor::ProductData* data) {
    // Stored before the hook runs, so OnSetProductData sees the new data.
    productData = data;
    OnSetProductData();
}

engine::Collider* ShopProduct::Collider() {
    if (auto* own = GetComponent<engine::Collider>()) {
        return own;
    }
    return GetComponentInChildren<engine::Collider>(true);
}

engine::Transform* ShopProduct::MySpot() const { return mySpot_.Get(); }

// Records the spot without moving the product. The pickup code compares MySpot with a box's spots
// to find a free one, so a wrong value makes a taken spot look free.
void ShopProduct::SetSpot(engine::Transform* shelfSpot) { mySpot_ = shelfSpot; }

Checkout* ShopProduct::MyCheckout() const { return myCheckout.Get(); }

void ShopProduct::SetInteractable(bool value) { CanInteract = value; }

// A product laid on the belt in the frame it was made keeps the belt's tap-on-press.
void ShopProduct::Start() { interactionOnMouseUp = location == Location::InCardbox || location == Location::OnShelf; }

void ShopProduct::FindOutlineImpl() {
    if (!useOwnOutline) {
        Interactable::FindOutlineImpl();
        return;
    }
    engine::Outline* found = GetComponent<engine::Outline>();
    // The style is set only on an outline added here; one already on the object keeps its own
    // look.
    if (!found) {
        found = gameObject()->AddComponent<engine::Outline>();
        found->outlineMode = engine::Outline::Mode::OutlineAll;
        found->outlineColor = OutlineColor;
        found->outlineWidth = OutlineWidth;
    }
    outline = found;
}

void ShopProduct::PlaceOnSpot(engine::Transform* tr, Location where, float jumpHeight, bool immediate,
                              bool enableCollider) {
    if (!tr) {
        engine::Log::Warning("ShopProduct '" + gameObject()->name + "': PlaceOnSpot without a spot");
        return;
    }
    location = where;
    engine::Transform* t = transform();
    // A jump still running would drag the product away from its new spot.
    engine::Tween::KillTweensOf(t);
    if (immediate) {
        t->SetPositionAndRotation(tr->position(), tr->rotation());
    } else {
        engine::Tween::Jump(t, tr->position(), jumpHeight, 1, jumpTime);
        engine::Tween::Rotate(t, tr->eulerAngles(), jumpTime);
    }
    t->SetParent(tr, true);
    // The rack collider has priority, and the product's own is enabled only when there is none.
    // Without the flag, colliders stay as they were.
    if (enableCollider) {
        if (engine::Collider* rack = rackCollider.Get()) {
            rack->SetEnabled(true);
        } else if (engine::Collider* own = Collider()) {
            own->SetEnabled(true);
        }
    }
    // In a box or on a shelf the product can be tapped at once and remembers its spot. Anywhere
    // else it stays locked until SetReadyForCheckout or SetCanBeScanned unlocks it, and its spot
    // is forgotten.
    if (where == Location::InCardbox || where == Location::OnShelf) {
        interactionOnMouseUp = true;
        SetInteractable(true);
        mySpot_ = tr;
        canInteractWithoutAim = false;
    } else {
        interactionOnMouseUp = false;
        SetInteractable(false);
        mySpot_ = nullptr;
        canInteractWithoutAim = true;
    }
    const ProductManager* manager = ProductManager::Instance();
    // The push waits for the length of the jump, so the body is not added while the tween still
    // moves the product. An immediate placement gets no push.
    if (manager && manager->AddRigidbodyOnShopProductInCheckout && !immediate && where == Location::OnCheckout) {
        StartCoroutine(PushOnCheckout(jumpTime));
    }
}

engine::Routine ShopProduct::PushOnCheckout(float delaySeconds) {
    // A routine of this product: destroying the product ends the wait, so the push never reaches
    // a product that is gone.
    co_await engine::WaitForSeconds(delaySeconds);
    // Fetched again because the manager may have gone during the wait.
    const ProductManager* manager = ProductManager::Instance();
    // Scanned meanwhile (flying to the bag) or taken off the belt: a body would fight the move.
    if (!manager || scanned_ || location != Location::OnCheckout) {
        co_return;
    }
    // An existing body is reused, so a second placement on the belt does not add another.
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) {
        body = gameObject()->AddComponent<engine::Rigidbody>();
    }
    body->AddForce(RandomDirection() * manager->AddRigidbodyOnShopProductForceValue);
    body->AddTorque(RandomDirection() * manager->AddRigidbodyOnShopProductTorqueValue);
}

void ShopProduct::MoveTo(engine::Transform* pos, float time, bool hideOnEnd) {
    // Set before the position is tested, so the product counts as bagged and locked even when
    // there is nowhere to fly to.
    location = Location::InClientBag;
    SetInteractable(false);
    shouldHide = hideOnEnd;
    if (!pos) {
        return;
    }
    engine::Transform* t = transform();
    engine::Tween::KillTweensOf(t);
    // The handle guards against a product destroyed before the flight ends. shouldHide is read at
    // that moment, not when the move starts.
    engine::Tween::Move(t, pos->position(), time).OnComplete([self = engine::Handle<ShopProduct>(this)] {
        ShopProduct* product = self.Get();
        if (!engine::IsLive(product) || !product->shouldHide) {
            return;
        }
        if (engine::Collider* rack = product->rackCollider.Get()) {
            rack->SetEnabled(false);
        }
        product->gameObject()->SetActive(false);
    });
    engine::Tween::Rotate(t, pos->eulerAngles(), time);
}

// Takes a copy of the price, so a later change in the store does not reach this product until the
// next call. Without data the price is 0.
void ShopProduct::SetCurrentPrice() { currentPrice = productData ? productData->MyStorePrice() : 0.0f; }

void ShopProduct::SetReadyForCheckout(Checkout* check, bool canBeScanned) {
    // Recorded even when the product may not be scanned yet; SetCanBeScanned can unlock it later.
    myCheckout = check;
    if (canBeScanned) {
        SetInteractable(true);
        ShowOutline(true);
    }
}

void ShopProduct::SetCanBeScanned(bool flag) {
    SetInteractable(flag);
    if (!flag) {
        ReadyForInteraction = false;
    }
    ShowOutline(flag);
}

void ShopProduct::SetBlockInteraction(bool b) { SetInteractable(b); }

void ShopProduct::SwitchColliderOnCheckout(bool state) {
    if (engine::Collider* own = Collider()) {
        own->SetEnabled(state);
    }
}

// Skips the CanScanProduct test a tap has to pass, but HandleScanned still lets the scan count
// only once.
void ShopProduct::TryForceScanProduct() {
    if (!myCheckout) {
        engine::Log::Info("Cannot scan product: myCheckout is not set");
        return;
    }
    HandleScanned();
}

void ShopProduct::DestroyProduct() { engine::Destroy(gameObject()); }

void ShopProduct::HandleScanned() {
    if (scanned_) {
        return;
    }
    // Set before the checkout is told, so a second tap or a call back into this product cannot
    // count it twice.
    scanned_ = true;
    SetInteractable(false);
    ShowOutline(false);
    Checkout* checkout = myCheckout.Get();
    const ShopProductCheckoutSeams& seams = CheckoutSeams();
    // The seams stand in for the checkout where one is set; otherwise the checkout itself.
    engine::Transform* bag = !checkout ? nullptr : (seams.checkoutBag ? seams.checkoutBag(checkout) : checkout->Bag());
    engine::Transform* t = transform();
    engine::Tween::KillTweensOf(t);
    // Without a bag the product stays where it is for the length of the flight and is then
    // destroyed all the same.
    const glm::vec3 target = bag ? bag->position() : t->position();
    // Killed or completed, the flight ends with the product gone.
    engine::Tween::Move(t, target, ScanFlightSeconds).OnKill([self = engine::Handle<ShopProduct>(this)] {
        if (ShopProduct* product = self.Get(); engine::IsLive(product)) {
            product->DestroyProduct();
        }
    });
    if (bag) {
        engine::Tween::Rotate(t, bag->eulerAngles(), ScanFlightSeconds);
    }
    // Reported as the flight starts, while the product still exists. The seam replaces the
    // checkout's own call, so a scan is not reported twice.
    if (checkout && seams.onProductScanned) {
        seams.onProductScanned(checkout, this);
    } else if (checkout) {
        checkout->OnProductScanned(this);
    }
}

void ShopProduct::OnInteractionAction(InteractionSystem* source) {
    if (scanned_) {
        return;
    }
    // After a successful pickup this object is already due for destruction, so the method must not
    // go on to scan it. A failed pickup falls through, and without a checkout the tap then does
    // nothing.
    if (location == Location::OnShelf && PickupProductsFromShelfAddon::TryPickupProductFromShelf(this)) {
        if (engine::Collider* rack = rackCollider.Get()) {
            rack->SetEnabled(false);
        }
        return;
    }
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (system && myCheckout && system->CanScanProduct(myCheckout.Get())) {
        HandleScanned();
    }
}

const ActionData* ShopProduct::GetDefaultAction(InteractionSystem* source) {
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    // When the hands cannot take the product, the base class chooses the action instead of
    // offering a pickup that would fail.
    if (system && location == Location::OnShelf &&
        PickupProductsFromShelfAddon::CheckCanGetProductFromThisShelf(this, system)) {
        return system->GetAction(ActionType::PICK_UP_FROM_SHELF);
    }
    return Interactable::GetDefaultAction(source);
}

bool ShopProduct::CanBeInteracted(InteractionSystem* source) {
    // The test of the hands applies at every location, not just on the shelf: empty hands pass,
    // while a carried object that cannot take the product blocks the tap.
    return CanInteract && !scanned_ && PickupProductsFromShelfAddon::CheckCanGetProductFromThisShelf(this, source);
}

} // namespace shopfloor
