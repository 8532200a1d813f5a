#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "core/Singleton.h"
#include "engine/core/Event.h"

namespace engine {
class Template;
}

namespace shopfloor::hotel {

// The hotel-wide manager: its tuning values, its upgrade levels, the floor the player is on and
// the hotel's class-wide events.
class HotelRoomsManager : public Singleton<HotelRoomsManager> {
public:
    // A room's id is floor × RoomsPerFloor + its place on the floor; shown as id + 1.
    static constexpr int RoomsPerFloor = 14;
    // Rooms each hotel upgrade level opens.
    static constexpr int RoomsPerHotelUpgrade = 2;

    static inline engine::Event<> RoomsCountChanged;
    static inline engine::Event<> ReceptionSizeChanged;
    static inline engine::Event<> HotelUpgradeBought;

    // Furniture limit of a level-0 room.
    int MaxFurnitureCountInRoom = 15;
    engine::Template* roomNumberPlateTemplate = nullptr;
    std::vector<engine::Template*> garbageTemplates;
    int MaxGarbage = 0;
    // The effect on a decoration the player cleans; may be none.
    engine::Template* CleanFurnitureEffect = nullptr;
    glm::vec3 nextFloorPositionOffset{0.0f};
    engine::Template* floorTemplate = nullptr;
    int minDirtyFurnitureCountAfterRent = 1;
    int maxDirtyFurnitureCountAfterRent = 2;
    int AutoCleanRoomPremiumCost = 0;
    engine::Handle<engine::Transform> receptionWall;

    // Not saved.
    int hotelUpgradeLevel = 0;
    int hotelReceptionUpgradeLevel = 0;
    int CurrentFloor = 0;
};

} // namespace shopfloor::hotel
