#pragma once
#include "store/boxes/CardboxFurniture.h"
#include "tutorial/steps/PickupCardboxObjective.h"

namespace shopfloor::tutorial {

// Done when the player finishes an interaction with any furniture box. With no box delivered yet
// it waits for one.
class PickupFurnitureCardboxObjective : public PickupCardboxObjective<CardboxFurniture> {
protected:
    void Gathered() override;
};

} // namespace shopfloor::tutorial
