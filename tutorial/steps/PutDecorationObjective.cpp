/*
 * Completes the step when a decoration is placed, listening to the placement event of all
 * furniture from activation until the step is done or destroyed.
 */
#include "tutorial/steps/PutDecorationObjective.h"

#include "engine/content/Registration.h"
#include "store/furniture/DecorationFurniture.h"
#include "store/furniture/Furniture.h"

namespace shopfloor::tutorial {

namespace {
const auto registration =
    engine::RegisterComponent<PutDecorationObjective>("PutDecorationObjective").Base<PlayerObjective>();
} // namespace

void PutDecorationObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    token_ = Furniture::OnPlace.Add(this, &PutDecorationObjective::OnPlace);
}

void PutDecorationObjective::HandleDone() {
    Unsubscribe();
    PlayerObjective::HandleDone();
}

void PutDecorationObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PutDecorationObjective::OnPlace(Furniture* furniture) {
    // The cast gives null both for a null piece and for furniture of another kind, so neither
    // completes the step.
    if (dynamic_cast<DecorationFurniture*>(furniture) != nullptr) {
        CompleteStep();
    }
}

void PutDecorationObjective::Unsubscribe() {
    // Zero means there is no subscription to remove.
    if (token_ != 0) {
        Furniture::OnPlace.Remove(token_);
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
