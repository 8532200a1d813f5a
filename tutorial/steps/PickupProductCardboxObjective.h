#pragma once
#include "store/boxes/Cardbox.h"
#include "tutorial/steps/PickupCardboxObjective.h"

namespace shopfloor::tutorial {

// Done when the player finishes an interaction with any product box. With no box delivered it
// completes at once when the store has no shelving unit or one of them is stocked (there is
// nothing to stock from a box), and otherwise waits for a box to be picked up.
class PickupProductCardboxObjective : public PickupCardboxObjective<Cardbox> {
protected:
    bool NothingToWaitFor() override;
};

} // namespace shopfloor::tutorial
