#pragma once
#include "designer/DesignerJobTypes.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

// Seam: the player entering the volume is reported to the designer-job manager's
// OnPlayerEnterRoom(roomId, roomType), which comes with the house visit.

// The entry volume of a house room.
class DesignerJobRoomTrigger : public engine::Behaviour {
public:
    int roomId = 0;
    DesignerJobRoomType roomType = DesignerJobRoomType::Bedroom;

    int RoomId() const { return roomId; }
    DesignerJobRoomType RoomType() const { return roomType; }
};

} // namespace shopfloor
