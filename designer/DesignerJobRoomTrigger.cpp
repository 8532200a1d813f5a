#include "designer/DesignerJobRoomTrigger.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerJobRoomTrigger>("DesignerJobRoomTrigger")
                              .Field("roomId", &DesignerJobRoomTrigger::roomId)
                              .Field("roomType", &DesignerJobRoomTrigger::roomType);
} // namespace

} // namespace shopfloor
