/*
 * Ties this step to the client dialog: WatchedEvent returns the given manager's own
 * DesignerClientDialogAccepted by reference, so the result is usable only while that manager
 * lives.
 */
#include "tutorial/designer/AcceptDesignerClientDialogObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<AcceptDesignerClientDialogObjective>("AcceptDesignerClientDialogObjective").Base<DesignerAcceptObjective>();
} // namespace

engine::Event<>& AcceptDesignerClientDialogObjective::WatchedEvent(DesignerJobManager& manager) const { return manager.DesignerClientDialogAccepted; }

} // namespace shopfloor::tutorial
