/*
 * Counts product placements on shelves and completes the step when the count reaches
 * requiredCount. Activation resets the count, optionally shows an arrow and subscribes to the
 * shelf event, whose handler does the counting. Both finishing and destruction drop the
 * subscription through the shared token_.
 */
#include "tutorial/steps/PlaceProductsOnCupboardShelfObjective.h"

#include "engine/content/Registration.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "tutorial/steps/StepArrows.h"

namespace shopfloor::tutorial {

namespace {
using Step = PlaceProductsOnCupboardShelfObjective;
const auto registration = engine::RegisterComponent<Step>("PlaceProductsOnCupboardShelfObjective")
                              .Base<PlayerObjective>()
                              .Field("ShowArrow", &Step::ShowArrow)
                              .Field("ArrowPosDiff", &Step::ArrowPosDiff)
                              .Field("ForceUseTargetTransformPosition", &Step::ForceUseTargetTransformPosition)
                              .Field("requiredCupboardId", &Step::requiredCupboardId)
                              .Field("requiredCount", &Step::requiredCount);
} // namespace

void PlaceProductsOnCupboardShelfObjective::SetActive() {
    PlayerObjective::SetActive();
    doneCount = 0;
    if (ShowArrow) {
        // A missing unit only costs the arrow; placements are still counted.
        if (Cupboard* cupboard = RequiredCupboard()) {
            StepArrows::ShowOn(cupboard, ForceUseTargetTransformPosition, ArrowPosDiff);
        }
    }
    // token_ can hold one subscription, so an earlier one has to go before it is overwritten, or
    // it could no longer be removed.
    Unsubscribe();
    token_ = Shelf::OnPlaceProduct.Add(this, &PlaceProductsOnCupboardShelfObjective::OnPlaceProduct);
}

void PlaceProductsOnCupboardShelfObjective::HandleDone() {
    StepArrows::HideAll();
    Unsubscribe();
    PlayerObjective::HandleDone();
}

void PlaceProductsOnCupboardShelfObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PlaceProductsOnCupboardShelfObjective::OnPlaceProduct(Shelf* shelf) {
    (void)shelf;
    if (stepCompleted) {
        return;
    }
    ++doneCount;
    // The test runs only after a placement: with requiredCount 4 the fourth one completes the
    // step, and with 0 the first one does.
    if (doneCount >= requiredCount) {
        CompleteStep();
    }
}

void PlaceProductsOnCupboardShelfObjective::Unsubscribe() {
    if (token_ != 0) {
        Shelf::OnPlaceProduct.Remove(token_);
        // Zero marks "not subscribed", so calling this again, as when OnDestroy follows
        // HandleDone, does nothing.
        token_ = 0;
    }
}

Cupboard* PlaceProductsOnCupboardShelfObjective::RequiredCupboard() const {
    const Environment* environment = Environment::Instance();
    const Store* store = environment ? environment->Store.Get() : nullptr;
    if (!store) {
        return nullptr;
    }
    for (const auto& handle : store->Cupboards()) {
        Cupboard* cupboard = handle.Get();
        // Handles can be empty, so each is checked before its id is read.
        if (cupboard && cupboard->FurnitureId() == requiredCupboardId) {
            return cupboard;
        }
    }
    return nullptr;
}

} // namespace shopfloor::tutorial
