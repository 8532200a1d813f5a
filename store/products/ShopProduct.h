#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "store/Interactable.h"

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace shopfloor {

class Checkout;
class ProductData;
class ShopProduct;

// Stand-ins for the product's checkout when set (tests use them); empty, the checkout itself serves:
// - checkoutBag: where a scanned product flies (the checkout's CheckoutBag; none: it stays put);
// - onProductScanned: told at once when a product is scanned (Checkout::OnProductScanned).
struct ShopProductCheckoutSeams {
    std::function<engine::Transform*(Checkout*)> checkoutBag;
    std::function<void(Checkout*, ShopProduct*)> onProductScanned;
};

// One unit of goods in the world: in a box, on a shelf spot, in a client's bag or on the checkout
// belt. It jumps between spots, can be taken back off a shelf, keeps the price fixed when a client
// took it and flies into the checkout's bag when scanned.
class ShopProduct : public Interactable {
public:
    enum class Location { InCardbox = 0, OnShelf = 1, InClientBag = 2, OnCheckout = 3 };
    static constexpr float ScanFlightSeconds = 0.5f;
    static constexpr float CheckoutJumpHeight = 0.1f;

    // ---- Authored ---------------------------------------------------------------------------
    // Seconds of a jump or turn to a spot.
    float jumpTime = 0.5f;
    // Use the outline component on the product itself for the focus highlight.
    bool useOwnOutline = false;
    // Optional collider used while the product stands on a spot.
    engine::Handle<engine::Collider> rackCollider;

    // ---- State ------------------------------------------------------------------------------
    // The price fixed when a client took the product.
    float currentPrice = 0.0f;
    shopfloor::ProductData* productData = nullptr;
    // Hide the product when its current move ends.
    bool shouldHide = false;
    engine::Handle<Checkout> myCheckout;
    Location location = Location::InCardbox;

    static ShopProductCheckoutSeams& CheckoutSeams();

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::ProductData* ProductData() const { return productData; }
    void SetProductData(shopfloor::ProductData* data);
    // The collider on the product, else the first among its children; looked up on each use.
    engine::Collider* Collider();
    engine::Transform* MySpot() const;
    void SetSpot(engine::Transform* shelfSpot);
    Location GetLocation() const { return location; }
    void SetLocation(Location value) { location = value; }
    Checkout* MyCheckout() const;

    // ---- Overridable, after Interactable's --------------------------------------------------
    virtual void OnSetProductData() {}

    void Start() override;
    void FindOutlineImpl() override;
    void OnInteractionAction(InteractionSystem* source) override;
    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    bool CanBeInteracted(InteractionSystem* source) override;

    // ---- Operations -------------------------------------------------------------------------
    void PlaceOnSpot(engine::Transform* tr, Location location, float jumpHeight, bool immediate, bool enableCollider);
    void MoveTo(engine::Transform* pos, float time, bool hideOnEnd);
    void SetCurrentPrice();
    float GetCurrentPrice() const { return currentPrice; }
    void SetReadyForCheckout(Checkout* check, bool canBeScanned);
    void SetCanBeScanned(bool flag);
    void SetBlockInteraction(bool b);
    void SwitchColliderOnCheckout(bool state);
    void TryForceScanProduct();
    void DestroyProduct();
    // The product flies into the checkout's bag and is destroyed; the checkout is told at once.
    void HandleScanned();
    // The product is scanned (or flying to the bag) and takes no more taps.
    bool IsScanned() const { return scanned_; }

private:
    engine::Routine PlaceOnSpotRoutine(engine::Transform* tr, Location where, float jumpHeight, bool immediate,
                                       bool enableCollider);
    engine::Routine PushOnCheckout(float delaySeconds);
    void SetInteractable(bool value);

    engine::Handle<engine::Transform> mySpot_;
    bool scanned_ = false;
};

} // namespace shopfloor
