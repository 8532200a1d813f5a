#pragma once
#include "tutorial/designer/DesignerAcceptObjective.h"

namespace shopfloor::tutorial {

// Done when the payment negotiated after the finished job is accepted.
class AcceptDesignerOrderRewardObjective : public DesignerAcceptObjective {
protected:
    engine::Event<>& WatchedEvent(DesignerJobManager& manager) const override;
};

} // namespace shopfloor::tutorial
