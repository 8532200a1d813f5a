#pragma once
#include "tutorial/designer/DesignerAcceptObjective.h"

namespace shopfloor::tutorial {

// Done when the order proposed after the designing stage is accepted.
class AcceptDesignerOrderObjective : public DesignerAcceptObjective {
protected:
    engine::Event<>& WatchedEvent(DesignerJobManager& manager) const override;
};

} // namespace shopfloor::tutorial
