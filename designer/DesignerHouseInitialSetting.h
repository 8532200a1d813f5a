#pragma once
#include <vector>

#include "designer/DesignerJobTypes.h"
#include "designer/RoomSetting.h"
#include "engine/content/DataAsset.h"

namespace shopfloor {

// One starting state of a house: a setting for each of its rooms.
class DesignerHouseInitialSetting : public engine::DataAsset {
public:
    std::vector<RoomSetting> RoomsSettings;

    // The first room of the type, whether or not it can be a target; null when there is none.
    const RoomSetting* GetTargetRoomSetting(DesignerJobRoomType roomType) const;
    // Uniformly among the rooms that can be a target and whose type is allowed; null with an
    // error line when there is none.
    const RoomSetting* GetRandomTargetRoomSetting(const std::vector<DesignerJobRoomType>& allowed) const;
    // Uniformly among the rooms that can be a target; null with an error line when there is none.
    const RoomSetting* GetRandomTargetRoomSetting() const;
};

} // namespace shopfloor
