#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "designer/DesignerJobTypes.h"

namespace shopfloor {

class DesignerFloorSetting;
class DesignerWallSetting;

// One room of a house in one of its starting states; matched with the house's room by id and type.
struct RoomSetting {
    int RoomId = 0;
    DesignerJobRoomType RoomType = DesignerJobRoomType::Bedroom;
    // An order may redesign this room.
    bool CanBeTarget = false;
    // Low (x) and high (y) end of an order's random base reward for this room.
    glm::vec2 BaseRewardRange{0.0f, 0.0f};
    // Walls and floors priced in the estimate.
    int WallsCount = 0;
    int FloorsCount = 0;
    DesignerWallSetting* WallSetting = nullptr;
    DesignerFloorSetting* FloorSetting = nullptr;

    // Several lines for the log: id, type, whether it can be a target, the two settings' names.
    std::string ToString() const;
};

} // namespace shopfloor
