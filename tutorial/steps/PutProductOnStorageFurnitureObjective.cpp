/*
 * Completes the step when a product is put on a shelving unit whose furniture has an accepted
 * storage type. SetActive subscribes to the game-wide placement event, and the handler checks the
 * unit's catalogue data against allowedTypes. HandleDone and OnDestroy end the subscription.
 */
#include "tutorial/steps/PutProductOnStorageFurnitureObjective.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/catalogue/FurnitureData.h"
#include "engine/content/Registration.h"
#include "store/shelves/Cupboard.h"

namespace shopfloor::tutorial {

namespace {
const auto registration =
    engine::RegisterComponent<PutProductOnStorageFurnitureObjective>("PutProductOnStorageFurnitureObjective")
        .Base<PlayerObjective>()
        .Field("allowedTypes", &PutProductOnStorageFurnitureObjective::allowedTypes);
} // namespace

void PutProductOnStorageFurnitureObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    token_ = GameManager::OnPlaceProductOnCupboard.Add(this, &PutProductOnStorageFurnitureObjective::OnPlaceProductOnCupboard);
}

void PutProductOnStorageFurnitureObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void PutProductOnStorageFurnitureObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PutProductOnStorageFurnitureObjective::CheckAuthored(std::vector<std::string>& problems) const {
    // With no types listed, every placement would be turned away by the handler.
    if (allowedTypes.empty()) {
        problems.emplace_back("allowedTypes is empty");
    }
}

void PutProductOnStorageFurnitureObjective::OnPlaceProductOnCupboard(Cupboard* cupboard, ShopProduct* product) {
    (void)product;
    const FurnitureData* data = cupboard ? cupboard->FurnitureData() : nullptr;
    // Only the unit's storage type decides; the product itself plays no part. A unit without
    // catalogue data is skipped before its type is read.
    if (!data || std::find(allowedTypes.begin(), allowedTypes.end(), data->StorageType()) == allowedTypes.end()) {
        return;
    }
    CompleteStep();
}

void PutProductOnStorageFurnitureObjective::Unsubscribe() {
    if (token_ != 0) {
        GameManager::OnPlaceProductOnCupboard.Remove(token_);
        // Back to zero, so the next call finds nothing to remove.
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
