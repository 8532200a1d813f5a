#include "tutorial/steps/PickupProductCardboxObjective.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/content/Registration.h"
#include "store/boxes/Cardbox.h"
#include "store/layout/Environment.h"
#include "store/layout/ObjectSpawner.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"
#include "tutorial/steps/StepArrows.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PickupProductCardboxObjective>("PickupProductCardboxObjective")
                              .Base<PlayerObjective>()
                              .Field("showArrow", &PickupProductCardboxObjective::showArrow)
                              .Field("arrowPosDiff", &PickupProductCardboxObjective::arrowPosDiff)
                              .Field("forceUseTargetTransformPosition",
                                     &PickupProductCardboxObjective::forceUseTargetTransformPosition);
} // namespace

void PickupProductCardboxObjective::SetActive() {
    PlayerObjective::SetActive();
    cardboxes.clear();
    cardboxWithArrow = nullptr;
    for (ObjectSpawner* spawner : ObjectSpawner::Spawners()) {
        for (Cardbox* box : spawner->GetComponentsInChildren<Cardbox>()) {
            cardboxes.emplace_back(box);
        }
    }
    if (cardboxes.empty()) {
        if (StoreNeedsNoBox()) {
            SetComplete();
            return;
        }
        // Empty shelves and no box yet: the first delivered box picked up completes the step.
        Subscribe();
        return;
    }
    Subscribe();
    glm::vec3 player{0.0f};
    if (StepArrows::PlayerPosition(player)) {
        std::stable_sort(cardboxes.begin(), cardboxes.end(), [&](const auto& a, const auto& b) {
            return glm::distance(player, a->transform()->position()) < glm::distance(player, b->transform()->position());
        });
    }
    if (showArrow) {
        cardboxWithArrow = cardboxes.front();
        arrowShown_ = true;
        StepArrows::ShowOn(cardboxes.front().Get(), forceUseTargetTransformPosition, arrowPosDiff);
    }
}

void PickupProductCardboxObjective::HandleDone() {
    PlayerObjective::HandleDone();
    // Handed in without a pick-up (an authored callback completed it): stop listening too.
    Unsubscribe();
    if (arrowShown_) {
        arrowShown_ = false;
        StepArrows::HideAll();
    }
}

void PickupProductCardboxObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PickupProductCardboxObjective::Complete(Interactable* interactable) {
    if (dynamic_cast<Cardbox*>(interactable) == nullptr) {
        return;
    }
    SetComplete();
}

void PickupProductCardboxObjective::SetComplete() {
    Unsubscribe();
    CompleteStep();
}

void PickupProductCardboxObjective::Subscribe() {
    Unsubscribe();
    token_ = Interactable::OnInteractionDoneStatic.Add(this, &PickupProductCardboxObjective::Complete);
}

void PickupProductCardboxObjective::Unsubscribe() {
    if (token_ != 0) {
        Interactable::OnInteractionDoneStatic.Remove(token_);
        token_ = 0;
    }
}

bool PickupProductCardboxObjective::StoreNeedsNoBox() {
    const Environment* environment = Environment::Instance();
    Store* store = environment ? environment->Store.Get() : nullptr;
    if (!store) {
        return true;
    }
    bool anyCupboard = false;
    for (const auto& handle : store->Cupboards()) {
        if (Cupboard* cupboard = handle.Get()) {
            anyCupboard = true;
            if (cupboard->HasProducts()) {
                return true;
            }
        }
    }
    return !anyCupboard;
}

} // namespace shopfloor::tutorial
