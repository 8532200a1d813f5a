#pragma once
#include "designer/DesignerJobTypes.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

// The entry volume of a house room: the player walking in is reported to the designer-job manager.
// Its child placement zone (a Room special space) is where pieces bought for the room may stand.
class DesignerJobRoomTrigger : public engine::Behaviour {
public:
    int roomId = 0;
    DesignerJobRoomType roomType = DesignerJobRoomType::Bedroom;

    int RoomId() const { return roomId; }
    DesignerJobRoomType RoomType() const { return roomType; }

    // Lets bought furniture tell which room's placement zone it stands in: the zone is a child of
    // the room's trigger.
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace shopfloor
