#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "core/catalogue/ActionType.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Interactable;
class InteractionSystem;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done once the player has performed the configured action ActionsNumber times; a hand may point
// at the HUD button of that action and arrows at the objects to use it on.
class ActioneDoneObjective : public PlayerObjective {
public:
    int ActionsNumber = 1;
    shopfloor::ActionType ActionType = shopfloor::ActionType::PICK_UP;
    bool showHand = false;
    glm::vec3 handShift{0.0f};
    glm::vec3 handRotation{0.0f};
    std::vector<engine::Handle<Interactable>> interactablesToShowArrow;
    // Without listed interactables: an arrow on the first shelf of the store's first cupboard.
    bool showArrowOnFurniture = false;
    glm::vec3 arrowOffset{0.0f};
    bool forceUseTargetTransformPosition = false;

    int actionsDoneCounter = 0;
    bool shownArrow = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnAction(shopfloor::ActionType action);
    void ShowHand();
    void ShowArrows();
    void Unsubscribe();

    engine::Handle<InteractionSystem> source_;
    engine::Event<shopfloor::ActionType>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
