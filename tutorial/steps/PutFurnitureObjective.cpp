/*
 * Completes the step when a placed furniture piece has one of several accepted catalogue ids.
 * SetActive subscribes to the placement event, OnPlace looks the id up in acceptableProductIds,
 * and HandleDone and OnDestroy end the subscription. CheckAuthored reports lists that no placement
 * could satisfy.
 */
#include "tutorial/steps/PutFurnitureObjective.h"

#include <algorithm>

#include "core/FurnitureManager.h"
#include "core/catalogue/FurnitureData.h"
#include "engine/content/Registration.h"
#include "store/furniture/Furniture.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PutFurnitureObjective>("PutFurnitureObjective")
                              .Base<PlayerObjective>()
                              .Field("acceptableProductIds", &PutFurnitureObjective::acceptableProductIds);
} // namespace

void PutFurnitureObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    token_ = Furniture::OnPlace.Add(this, &PutFurnitureObjective::OnPlace);
}

void PutFurnitureObjective::HandleDone() {
    Unsubscribe();
    PlayerObjective::HandleDone();
}

void PutFurnitureObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PutFurnitureObjective::CheckAuthored(std::vector<std::string>& problems) const {
    // An empty list matches no piece in OnPlace, so it is a problem even when there is no
    // catalogue to consult.
    if (acceptableProductIds.empty()) {
        problems.emplace_back("acceptableProductIds is empty");
        return;
    }
    const FurnitureManager* catalogue = FurnitureManager::Instance();
    if (!catalogue) {
        return;
    }
    // A step is only stuck when none of its ids exists; a partly stale list still finishes.
    for (int id : acceptableProductIds) {
        if (catalogue->GetFurnitureDataById(id)) {
            // One known id is enough: if only the second of three exists, nothing is reported.
            return;
        }
    }
    problems.emplace_back("acceptableProductIds: no furniture item has any of these ids");
}

void PutFurnitureObjective::OnPlace(Furniture* furniture) {
    const FurnitureData* data = furniture ? furniture->FurnitureData() : nullptr;
    // The null test must come first, because the search reads the id through data.
    if (!data ||
        std::find(acceptableProductIds.begin(), acceptableProductIds.end(), data->ProductId()) == acceptableProductIds.end()) {
        return;
    }
    CompleteStep();
}

void PutFurnitureObjective::Unsubscribe() {
    // Guards against removing twice, since both HandleDone and OnDestroy come through here.
    if (token_ != 0) {
        Furniture::OnPlace.Remove(token_);
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
