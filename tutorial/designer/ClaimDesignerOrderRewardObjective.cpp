/*
 * Names the manager's reward-claimed event as the one to wait for; the DesignerEventObjective base
 * subscribes to it on activation and completes the step when it is raised.
 */
#include "tutorial/designer/ClaimDesignerOrderRewardObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<ClaimDesignerOrderRewardObjective>("ClaimDesignerOrderRewardObjective").Base<DesignerEventObjective>();
} // namespace

engine::Event<>& ClaimDesignerOrderRewardObjective::WatchedEvent(DesignerJobManager& manager) const { return manager.DesigningOrderRewardClaimed; }

} // namespace shopfloor::tutorial
