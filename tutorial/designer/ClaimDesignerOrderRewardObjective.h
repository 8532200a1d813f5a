#pragma once
#include "tutorial/designer/DesignerEventObjective.h"

namespace shopfloor::tutorial {

// Done when the job's payment is claimed.
class ClaimDesignerOrderRewardObjective : public DesignerEventObjective {
protected:
    engine::Event<>& WatchedEvent(DesignerJobManager& manager) const override;
};

} // namespace shopfloor::tutorial
