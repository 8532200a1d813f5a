/*
 * Points the inherited event-watching step at the manager's ExitDesignerOrder event, returned by
 * reference, so it must not be used after that manager is gone.
 */
#include "tutorial/designer/ExitDesignerOrderObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<ExitDesignerOrderObjective>("ExitDesignerOrderObjective").Base<DesignerEventObjective>();
} // namespace

engine::Event<>& ExitDesignerOrderObjective::WatchedEvent(DesignerJobManager& manager) const { return manager.ExitDesignerOrder; }

} // namespace shopfloor::tutorial
