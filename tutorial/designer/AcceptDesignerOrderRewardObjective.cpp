/*
 * Selects DesigningOrderRewardAccepted, the reward's event and not the order's, as the one this
 * step watches. WatchedEvent returns it by reference from the manager it is given.
 */
#include "tutorial/designer/AcceptDesignerOrderRewardObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<AcceptDesignerOrderRewardObjective>("AcceptDesignerOrderRewardObjective").Base<DesignerAcceptObjective>();
} // namespace

engine::Event<>& AcceptDesignerOrderRewardObjective::WatchedEvent(DesignerJobManager& manager) const { return manager.DesigningOrderRewardAccepted; }

} // namespace shopfloor::tutorial
