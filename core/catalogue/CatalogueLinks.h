#pragma once
#include <functional>
#include <vector>

namespace shopfloor {

class CartEntry;
class GeneralProduct;
class StoreCart;

// Where the catalogue reaches the parts built on top of it: the computer's shop screen and the
// delivery queue. Each part sets its link when it starts and clears it when it goes. While the
// shop screen's links are unset their refresh is skipped; while the delivery queue's is unset a
// cart cannot be bought, since it would be paid and deliver nothing.
struct CatalogueLinks {
    // A product licence was unlocked: the shop screen refreshes its store-product and vehicle
    // grids with the licence's items, and its furniture grid.
    static inline std::function<void(const std::vector<GeneralProduct*>& licensedItems)> RefreshLicensedProducts;
    // The cart changed or was replaced: the product grid's footer shows its count and total.
    static inline std::function<void(const StoreCart& cart)> UpdateCartValue;
    // A paid cart's entries join the delivery queue.
    static inline std::function<void(const std::vector<CartEntry>& entries)> AddOrders;

    static void Clear() {
        RefreshLicensedProducts = nullptr;
        UpdateCartValue = nullptr;
        AddOrders = nullptr;
    }
};

} // namespace shopfloor
