/*
 * Checks the entries of each confirmed order against the authored storage types and completes the
 * step on the first match. It listens to the static cart event from activation until hand-in or
 * destruction, with a nonzero token marking a live subscription.
 */
#include "tutorial/steps/OrderProductOfStorageTypeObjective.h"

#include <algorithm>

#include "core/catalogue/ProductData.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration =
    engine::RegisterComponent<OrderProductOfStorageTypeObjective>("OrderProductOfStorageTypeObjective")
        .Base<PlayerObjective>()
        .Field("allowedTypes", &OrderProductOfStorageTypeObjective::allowedTypes);
} // namespace

void OrderProductOfStorageTypeObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    token_ = StoreCart::NewOrder.Add(this, &OrderProductOfStorageTypeObjective::OnNewOrder);
}

void OrderProductOfStorageTypeObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void OrderProductOfStorageTypeObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void OrderProductOfStorageTypeObjective::CheckAuthored(std::vector<std::string>& problems) const {
    // With an empty list no order can match, so the step could not be completed by ordering.
    if (allowedTypes.empty()) {
        problems.emplace_back("allowedTypes is empty");
    }
}

void OrderProductOfStorageTypeObjective::OnNewOrder(std::vector<CartEntry> entries) {
    for (const CartEntry& entry : entries) {
        const auto* product = dynamic_cast<const ProductData*>(entry.Product());
        // Entries that are not ProductData fail the cast and are skipped. With ParkingMachine
        // allowed, an order whose third entry alone has that type completes the step at the third.
        if (product && std::find(allowedTypes.begin(), allowedTypes.end(), product->StorageType()) != allowedTypes.end()) {
            CompleteStep();
            return;
        }
    }
}

void OrderProductOfStorageTypeObjective::Unsubscribe() {
    if (token_ != 0) {
        StoreCart::NewOrder.Remove(token_);
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
