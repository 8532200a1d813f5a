#pragma once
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

    CartEntry() = default;
    // A store product when p is a product record, else furniture.
    CartEntry(GeneralProduct* p, int am);

    GeneralProduct* Product() const { return product; }
    shopfloor::ProductType ProductType() const { return productType; }
    float RemainingOrderTime() const { return remainingOrderTime; }
    int Amount() const { return amount; }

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
    // The entries of a cart just paid.
    static inline engine::Event<const std::vector<CartEntry>&> NewOrder;

    std::vector<CartEntry> entries;

    // Adds to the item's entry, or appends one.
    void AddToCart(GeneralProduct* pr, int amount);
    CartEntry* FindEntry(const GeneralProduct* pr);
    float GetPrice() const;
    int GetProductsCount() const;
    // The entries become orders of the delivery queue, NewOrder is raised, the cart empties and
    // the saved count of paid carts grows by one (saved at once). Without a delivery queue
    // nothing changes.
    void ConfirmNewOrders();
};

} // namespace shopfloor
