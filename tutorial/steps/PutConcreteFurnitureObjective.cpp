/*
 * Completes the step when a furniture piece with one particular catalogue id is placed. SetActive
 * subscribes to the placement event, OnPlace compares ids, and HandleDone and OnDestroy end the
 * subscription. CheckAuthored separately reports a requiredId that the catalogue does not know.
 */
#include "tutorial/steps/PutConcreteFurnitureObjective.h"

#include "core/FurnitureManager.h"
#include "core/catalogue/FurnitureData.h"
#include "engine/content/Registration.h"
#include "store/furniture/Furniture.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PutConcreteFurnitureObjective>("PutConcreteFurnitureObjective")
                              .Base<PlayerObjective>()
                              .Field("requiredId", &PutConcreteFurnitureObjective::requiredId);
} // namespace

void PutConcreteFurnitureObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    token_ = Furniture::OnPlace.Add(this, &PutConcreteFurnitureObjective::OnPlace);
}

void PutConcreteFurnitureObjective::HandleDone() {
    Unsubscribe();
    PlayerObjective::HandleDone();
}

void PutConcreteFurnitureObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PutConcreteFurnitureObjective::CheckAuthored(std::vector<std::string>& problems) const {
    const FurnitureManager* catalogue = FurnitureManager::Instance();
    // Without a catalogue the id cannot be checked, so no problem is reported.
    if (catalogue && !catalogue->GetFurnitureDataById(requiredId)) {
        problems.emplace_back("requiredId: no furniture item has id " + std::to_string(requiredId));
    }
}

void PutConcreteFurnitureObjective::OnPlace(Furniture* furniture) {
    const FurnitureData* data = furniture ? furniture->FurnitureData() : nullptr;
    // A null piece or one without catalogue data is ignored, and the step keeps listening.
    if (data && data->ProductId() == requiredId) {
        CompleteStep();
    }
}

void PutConcreteFurnitureObjective::Unsubscribe() {
    if (token_ != 0) {
        Furniture::OnPlace.Remove(token_);
        // Clearing the token makes a repeated call harmless, which SetActive relies on when
        // nothing is subscribed yet.
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
