#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace shopfloor {

class Cupboard;
class ProductData;
class Shelf;
class ShopProduct;

// One side or section of a shelving unit: its shelves and where a client stands to take from them.
class ShelvesList : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    std::vector<engine::Handle<Shelf>> Shelves;
    engine::Handle<engine::Transform> ClientPosition;

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::Cupboard* Cupboard() const { return cupboard_.Get(); }
    void SetCupboard(shopfloor::Cupboard* unit);

    // ---- Operations -------------------------------------------------------------------------
    bool HasProducts();
    // Some shelf holds a product type that clients can buy at its price.
    bool HasProductsToBuy();
    // The distinct types of the shelves with products to buy, in shelf order.
    std::vector<ProductData*> GetAvailableProducts();
    // The type of the first shelf with products, or none.
    ProductData* GetFirstProductData();
    // A client takes the last product of one shelf with products to buy, picked uniformly; none
    // when no shelf has any.
    ShopProduct* GetRandomProductToBuy();

private:
    engine::Handle<shopfloor::Cupboard> cupboard_;
};

} // namespace shopfloor
