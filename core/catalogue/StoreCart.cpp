#include "core/catalogue/StoreCart.h"

#include <algorithm>

#include "core/catalogue/CatalogueLinks.h"
#include "core/save/DataSaver.h"
#include "core/catalogue/ProductData.h"
#include "engine/core/Log.h"

namespace shopfloor {

CartEntry::CartEntry(GeneralProduct* p, int am)
    : product(p),
      productType(dynamic_cast<ProductData*>(p) ? shopfloor::ProductType::StoreProduct
                                                : shopfloor::ProductType::Furniture),
      productId(p ? p->productId : 0),
      amount(am) {}

float CartEntry::GetPrice() const { return product ? product->GetBoxPrice() * static_cast<float>(amount) : 0.0f; }

bool CartEntry::DecreaseTime(float time) {
    remainingOrderTime = std::max(0.0f, remainingOrderTime - time);
    return remainingOrderTime <= 0.0f;
}

void StoreCart::AddToCart(GeneralProduct* pr, int amount) {
    if (CartEntry* entry = FindEntry(pr)) {
        entry->amount += amount;
    } else {
        entries.emplace_back(pr, amount);
    }
}

CartEntry* StoreCart::FindEntry(const GeneralProduct* pr) {
    auto it = std::find_if(entries.begin(), entries.end(), [pr](const CartEntry& e) { return e.product == pr; });
    return it == entries.end() ? nullptr : &*it;
}

float StoreCart::GetPrice() const {
    float total = 0.0f;
    for (const CartEntry& entry : entries) {
        total += entry.GetPrice();
    }
    return total;
}

int StoreCart::GetProductsCount() const {
    int count = 0;
    for (const CartEntry& entry : entries) {
        count += entry.amount;
    }
    return count;
}

void StoreCart::ConfirmNewOrders() {
    if (!CatalogueLinks::AddOrders) {
        engine::Log::Error("StoreCart: no delivery queue takes the " + std::to_string(entries.size()) +
                           " orders; the cart keeps them");
        return;
    }
    CatalogueLinks::AddOrders(entries);
    NewOrder.Raise(entries);
    entries.clear();
    if (DataSaver* saver = DataSaver::Instance()) {
        saver->IncreaseOrders(1);
    } else {
        engine::Log::Error("StoreCart: no DataSaver to count the paid cart");
    }
}

} // namespace shopfloor
