/*
 * Picks DesigningOrderAccepted as the event for this step; WatchedEvent hands back a reference
 * into the given manager, not a copy, so listeners reach the manager's own event.
 */
#include "tutorial/designer/AcceptDesignerOrderObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<AcceptDesignerOrderObjective>("AcceptDesignerOrderObjective").Base<DesignerAcceptObjective>();
} // namespace

engine::Event<>& AcceptDesignerOrderObjective::WatchedEvent(DesignerJobManager& manager) const { return manager.DesigningOrderAccepted; }

} // namespace shopfloor::tutorial
