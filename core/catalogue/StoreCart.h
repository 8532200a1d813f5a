#pragma once
#include <cstdint>
#include <vector>

#include "core/catalogue/ProductType.h"
#include "engine/core/Event.h"

namespace shopfloor {

class GeneralProduct;

// One ordered catalogue item of the cart and, once paid, of the delivery queue: how many boxes
// and, in the queue, the seconds until they arrive.
class CartEntry {
public:
    GeneralProduct* product = nullptr;
    shopfloor::ProductType productType = shopfloor::ProductType::StoreProduct;
    int productId = 0;
    float remainingOrderTime = 0.0f;
    int amount = 0;
    // Tells queued orders apart (the delivery screen notices a new first order by it); given by
    // the queue, never saved, 0 outside it.
    uint64_t queueSerial = 0;

    // For loading; SetProduct binds it.
    CartEntry() = default;
    // A store product when p is a product record, else furniture.
    CartEntry(GeneralProduct* p, int am);

    GeneralProduct* Product() const { return product; }
    shopfloor::ProductType ProductType() const { return productType; }
    float RemainingOrderTime() const { return remainingOrderTime; }
    int Amount() const { return amount; }

    // After loading: the catalogue item of productId (a product or a furniture by productType);
    // null, with a log line, when the catalogue no longer has it.
    void SetProduct();
    // The box price times the boxes.
    float GetPrice() const;
    void Increase(int am) { amount += am; }
    // Lowers the time, not below 0; true once it reached 0.
    bool DecreaseTime(float time);
    void SetOrderTime(float time) { remainingOrderTime = time; }
};

// The computer's order cart: one entry per catalogue item, in the order first added.
class StoreCart {
public:
    // The entries of a cart just paid; each listener gets its own copy (the cart empties right
    // after).
    static inline engine::Event<std::vector<CartEntry>> NewOrder;

    std::vector<CartEntry> entries;

    // Adds to the item's entry, or appends one.
    void AddToCart(GeneralProduct* pr, int amount);
    CartEntry* FindEntry(const GeneralProduct* pr);
    float GetPrice() const;
    int GetProductsCount() const;
    // Some entry orders at least one box of a catalogue item.
    bool HasOrderableEntries() const;
    // Removes the entries that order no box (or no item).
    void DropEmptyEntries();
    // The entries become orders of the delivery queue, NewOrder is raised, the cart empties and
    // the saved count of paid carts grows by one. The save file is written once, after all of
    // these, so it also carries whatever the caller changed in memory before (the payment).
    // Without a delivery queue nothing changes.
    void ConfirmNewOrders();
};

} // namespace shopfloor
