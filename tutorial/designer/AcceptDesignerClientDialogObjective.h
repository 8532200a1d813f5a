#pragma once
#include "tutorial/designer/DesignerAcceptObjective.h"

namespace shopfloor::tutorial {

// Done when the designer client's offer is accepted in its dialog.
class AcceptDesignerClientDialogObjective : public DesignerAcceptObjective {
protected:
    engine::Event<>& WatchedEvent(DesignerJobManager& manager) const override;
};

} // namespace shopfloor::tutorial
