#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class CardboxFurniture;
class Interactable;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when the player finishes an interaction with any furniture box; an arrow points at the
// delivered one nearest to the player. With no box delivered yet it waits for one.
class PickupFurnitureCardboxObjective : public PlayerObjective {
public:
    bool showArrow = true;
    glm::vec3 arrowPosDiff{0.0f, 0.2f, 0.0f};
    bool forceUseTargetTransformPosition = false;

    // Run time: the boxes found at activation, nearest first, and the one that got the arrow.
    std::vector<engine::Handle<CardboxFurniture>> cardboxes;
    engine::Handle<CardboxFurniture> cardboxWithArrow;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    // The base's flag-only completion stays reachable beside the pick-up handler.
    using PlayerObjective::Complete;

private:
    void Complete(Interactable* interactable);
    void SetComplete();
    void Subscribe();
    void Unsubscribe();

    engine::Event<Interactable*>::Token token_ = 0;
    bool arrowShown_ = false;
};

} // namespace shopfloor::tutorial
