#include "tutorial/steps/PickupFurnitureCardboxObjective.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/layout/ObjectSpawner.h"
#include "tutorial/steps/StepArrows.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PickupFurnitureCardboxObjective>("PickupFurnitureCardboxObjective")
                              .Base<PlayerObjective>()
                              .Field("showArrow", &PickupFurnitureCardboxObjective::showArrow)
                              .Field("arrowPosDiff", &PickupFurnitureCardboxObjective::arrowPosDiff)
                              .Field("forceUseTargetTransformPosition",
                                     &PickupFurnitureCardboxObjective::forceUseTargetTransformPosition);
} // namespace

void PickupFurnitureCardboxObjective::SetActive() {
    PlayerObjective::SetActive();
    cardboxes.clear();
    cardboxWithArrow = nullptr;
    for (ObjectSpawner* spawner : ObjectSpawner::Spawners()) {
        for (CardboxFurniture* box : spawner->GetComponentsInChildren<CardboxFurniture>()) {
            cardboxes.emplace_back(box);
        }
    }
    engine::Log::Info("cardboxes: " + std::to_string(cardboxes.size()));
    // No box yet: the ordered one is picked up when it arrives.
    Subscribe();
    if (cardboxes.empty()) {
        return;
    }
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

void PickupFurnitureCardboxObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
    if (arrowShown_) {
        arrowShown_ = false;
        StepArrows::HideAll();
    }
}

void PickupFurnitureCardboxObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PickupFurnitureCardboxObjective::Complete(Interactable* interactable) {
    if (dynamic_cast<CardboxFurniture*>(interactable) == nullptr) {
        return;
    }
    SetComplete();
}

void PickupFurnitureCardboxObjective::SetComplete() {
    Unsubscribe();
    CompleteStep();
}

void PickupFurnitureCardboxObjective::Subscribe() {
    Unsubscribe();
    token_ = Interactable::OnInteractionDoneStatic.Add(this, &PickupFurnitureCardboxObjective::Complete);
}

void PickupFurnitureCardboxObjective::Unsubscribe() {
    if (token_ != 0) {
        Interactable::OnInteractionDoneStatic.Remove(token_);
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
