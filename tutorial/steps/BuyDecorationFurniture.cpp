/*
 * Watches confirmed cart orders while the step is active and completes it at the first entry found
 * among the catalogue's decorations. The token is nonzero while subscribed; because NewOrder is a
 * static event that can outlive this object, hand-in and destruction both remove it.
 */
#include "tutorial/steps/BuyDecorationFurniture.h"

#include <algorithm>

#include "core/FurnitureManager.h"
#include "core/catalogue/FurnitureData.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration =
    engine::RegisterComponent<BuyDecorationFurniture>("BuyDecorationFurniture").Base<PlayerObjective>();
} // namespace

void BuyDecorationFurniture::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    token_ = StoreCart::NewOrder.Add(this, &BuyDecorationFurniture::OnNewOrder);
}

void BuyDecorationFurniture::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void BuyDecorationFurniture::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void BuyDecorationFurniture::CheckAuthored(std::vector<std::string>& problems) const {
    const FurnitureManager* catalogue = FurnitureManager::Instance();
    // none_of also holds for an empty list, so a catalogue with no decorations and one with only
    // null slots are both reported.
    if (catalogue && std::none_of(catalogue->AllDecorationData.begin(), catalogue->AllDecorationData.end(),
                                  [](const FurnitureData* item) { return item != nullptr; })) {
        problems.emplace_back("the furniture catalogue has no decoration to buy");
    }
}

void BuyDecorationFurniture::OnNewOrder(std::vector<CartEntry> entries) {
    const FurnitureManager* catalogue = FurnitureManager::Instance();
    if (!catalogue) {
        return;
    }
    const auto& decorations = catalogue->AllDecorationData;
    for (const CartEntry& entry : entries) {
        if (entry.ProductType() != ProductType::Furniture || !entry.Product()) {
            continue;
        }
        // Looks the item up by address in the decoration list; other furniture is passed over. The
        // return keeps an order with three decorations from completing the step three times.
        if (std::find(decorations.begin(), decorations.end(), entry.Product()) != decorations.end()) {
            CompleteStep();
            return;
        }
    }
}

void BuyDecorationFurniture::Unsubscribe() {
    if (token_ != 0) {
        StoreCart::NewOrder.Remove(token_);
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
