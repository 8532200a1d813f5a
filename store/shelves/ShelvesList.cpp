/*
 * Answers for a group of shelves what stands on them and what can be bought, by asking each shelf
 * when called. Empty handles in Shelves are passed over. GetRandomProductToBuy is the one query
 * that changes stock: the product it returns has already left its shelf.
 */
#include "store/shelves/ShelvesList.h"

#include <algorithm>

#include "engine/content/Registration.h"
#include "engine/core/Random.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<ShelvesList>("ShelvesList")
                              .Field("Shelves", &ShelvesList::Shelves)
                              .Field("ClientPosition", &ShelvesList::ClientPosition);

} // namespace

void ShelvesList::SetCupboard(shopfloor::Cupboard* unit) { cupboard_ = unit; }

bool ShelvesList::HasProducts() {
    return std::any_of(Shelves.begin(), Shelves.end(), [](const auto& s) { return s && s->HasProducts(); });
}

bool ShelvesList::HasProductsToBuy() {
    return std::any_of(Shelves.begin(), Shelves.end(), [](const auto& s) { return s && s->HasProductsToBuy(); });
}

std::vector<ProductData*> ShelvesList::GetAvailableProducts() {
    std::vector<ProductData*> types;
    for (const auto& shelf : Shelves) {
        if (!shelf || !shelf->HasProductsToBuy()) {
            continue;
        }
        ProductData* type = shelf->CurrentProductData();
        // Two shelves of one type give one entry, placed where the first of them stands in the
        // list.
        if (std::find(types.begin(), types.end(), type) == types.end()) {
            types.push_back(type);
        }
    }
    return types;
}

ProductData* ShelvesList::GetFirstProductData() {
    for (const auto& shelf : Shelves) {
        // Stock alone is enough here; unlike the queries for buying, no available price is asked
        // for.
        if (shelf && shelf->HasProducts()) {
            return shelf->CurrentProductData();
        }
    }
    return nullptr;
}

ShopProduct* ShelvesList::GetRandomProductToBuy() {
    std::vector<Shelf*> candidates;
    for (const auto& shelf : Shelves) {
        if (shelf && shelf->HasProductsToBuy()) {
            candidates.push_back(shelf.Get());
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    // The draw is among shelves, not single products, so a shelf's stock gives it no extra weight.
    // The upper bound has to be exclusive: three candidates allow picks 0 to 2.
    const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<size_t>(pick)]->RemoveLastProduct();
}

} // namespace shopfloor
