#pragma once
#include "tutorial/designer/DesignerEventObjective.h"

namespace shopfloor::tutorial {

// Done when the player enters the job's target room.
class EnterTargetRoomWhileDesigningOrderObjective : public DesignerEventObjective {
protected:
    engine::Event<>& WatchedEvent(DesignerJobManager& manager) const override;
};

} // namespace shopfloor::tutorial
