#pragma once
#include "tutorial/designer/DesignerEventObjective.h"

namespace shopfloor::tutorial {

// Done when the player starts leaving the job house.
class ExitDesignerOrderObjective : public DesignerEventObjective {
protected:
    engine::Event<>& WatchedEvent(DesignerJobManager& manager) const override;
};

} // namespace shopfloor::tutorial
