/*
 * Names PlayerEnterTargetRoom as the event this step waits for; the reference returned is the
 * manager's own member, so handlers added through it land on that manager's event.
 */
#include "tutorial/designer/EnterTargetRoomWhileDesigningOrderObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<EnterTargetRoomWhileDesigningOrderObjective>("EnterTargetRoomWhileDesigningOrderObjective").Base<DesignerEventObjective>();
} // namespace

engine::Event<>& EnterTargetRoomWhileDesigningOrderObjective::WatchedEvent(DesignerJobManager& manager) const { return manager.PlayerEnterTargetRoom; }

} // namespace shopfloor::tutorial
