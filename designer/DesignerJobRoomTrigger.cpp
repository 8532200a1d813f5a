#include "designer/DesignerJobRoomTrigger.h"

#include <optional>

#include "core/behaviours/placement/SpecialSpace.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/physics/Collider.h"
#include "store/PlayerObject.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerJobRoomTrigger>("DesignerJobRoomTrigger")
                              .Field("roomId", &DesignerJobRoomTrigger::roomId)
                              .Field("roomType", &DesignerJobRoomTrigger::roomType);
} // namespace

void DesignerJobRoomTrigger::Awake() {
    Furniture::ZoneHooks().designerRoomId = [](SpecialSpace* zone) -> std::optional<int> {
        const DesignerJobRoomTrigger* trigger = zone ? zone->GetComponentInParent<DesignerJobRoomTrigger>(true) : nullptr;
        return trigger ? std::optional<int>(trigger->roomId) : std::nullopt;
    };
}

void DesignerJobRoomTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetComponentInParent<PlayerObject>(true)) {
        return;
    }
    // The house also stands during the designing stage, while the player is in the store: rooms
    // count only while the player works in the house.
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (manager && manager->DesigningJobActive()) {
        manager->OnPlayerEnterRoom(roomId, roomType);
    }
}

} // namespace shopfloor
