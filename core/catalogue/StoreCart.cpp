/*
 * Keeps the order cart's lines, prices them and hands them over as delivery orders. A line is
 * bound to a catalogue item by pointer, while its type and id allow SetProduct to find the item
 * again after loading. ConfirmNewOrders passes the lines on, empties the cart and then saves, so
 * the caller must have taken the payment before.
 */
#include "core/catalogue/StoreCart.h"

#include <algorithm>

#include "core/FurnitureManager.h"
#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/core/Log.h"

namespace shopfloor {

// The type is read off the object: a null item fails the cast too and becomes a furniture line
// with id 0.
CartEntry::CartEntry(GeneralProduct* p, int am)
    : product(p),
      productType(dynamic_cast<ProductData*>(p) ? shopfloor::ProductType::StoreProduct
                                                : shopfloor::ProductType::Furniture),
      productId(p ? p->productId : 0),
      amount(am) {}

void CartEntry::SetProduct() {
    // Cleared first, so a line whose catalogue manager is missing ends up unbound instead of
    // keeping an old pointer.
    product = nullptr;
    if (productType == shopfloor::ProductType::StoreProduct) {
        // The map directly: the queue's loader logs the one line for an unknown id.
        if (ProductManager* products = ProductManager::Instance()) {
            auto it = products->productMap.find(productId);
            product = it == products->productMap.end() ? nullptr : it->second;
        }
    } else if (FurnitureManager* furniture = FurnitureManager::Instance()) {
        product = furniture->GetFurnitureDataById(productId);
    }
}

float CartEntry::GetPrice() const { return product ? product->GetBoxPrice() * static_cast<float>(amount) : 0.0f; }

bool CartEntry::DecreaseTime(float time) {
    // Clamped at 0: with 5 seconds left, a step of 8 gives 0 and true.
    remainingOrderTime = std::max(0.0f, remainingOrderTime - time);
    return remainingOrderTime <= 0.0f;
}

void StoreCart::AddToCart(GeneralProduct* pr, int amount) {
    if (CartEntry* entry = FindEntry(pr)) {
        // A negative amount can bring the line to 0 or below; it stays in the cart until
        // DropEmptyEntries.
        entry->amount += amount;
    } else {
        entries.emplace_back(pr, amount);
    }
}

CartEntry* StoreCart::FindEntry(const GeneralProduct* pr) {
    auto it = std::find_if(entries.begin(), entries.end(), [pr](const CartEntry& e) { return e.product == pr; });
    // Points into the vector, so it holds only until entries are added or removed.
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

bool StoreCart::HasOrderableEntries() const {
    return std::any_of(entries.begin(), entries.end(),
                       [](const CartEntry& e) { return e.product != nullptr && e.amount > 0; });
}

void StoreCart::DropEmptyEntries() {
    std::erase_if(entries, [](const CartEntry& e) { return e.product == nullptr || e.amount <= 0; });
}

void StoreCart::ConfirmNewOrders() {
    if (!CatalogueLinks::AddOrders) {
        engine::Log::Error("StoreCart: no delivery queue takes the " + std::to_string(entries.size()) +
                           " orders; the cart keeps them");
        return;
    }
    CatalogueLinks::AddOrders(entries);
    // Each listener gets a copy it may keep; ours is emptied next.
    NewOrder.Raise(entries);
    // Emptied before the saver is looked up, so even without one the handed-over lines cannot be
    // ordered twice.
    entries.clear();
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("StoreCart: no DataSaver to count the paid cart");
        return;
    }
    // Counted in memory, then one write: the queue (marked by AddOrders), the count and the
    // caller's payment reach the file together.
    saver->IncreaseOrders(1, false);
    saver->SaveData();
}

} // namespace shopfloor
