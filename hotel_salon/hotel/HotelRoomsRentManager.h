#pragma once
#include "core/Singleton.h"

namespace shopfloor::hotel {

// The hotel's renting: its rent tuning and the requests guests bring to the counter.
class HotelRoomsRentManager : public Singleton<HotelRoomsRentManager> {
public:
    // A guest's wish, shown at the counter.
    struct RentRequestData {
        // 0-based; shown + 1.
        int RoomId = 0;
        // Hours.
        int RentDuration = 0;
    };

    int minRentHours = 5;
    int maxRentHours = 24;
    int BaseRentRoomPricePerHour = 10;
    float ExtraRentRoomPriceFromFurnitureValueMultiplier = 0.1f;
    float MinRoomRentPriceMultiplier = 1.0f;
    float RoomRentPriceMultiplierStartPremium = 1.05f;
    float MaxRoomRentPriceMultiplier = 1.1f;
    int ChangeRoomPriceMultiplierMaxPremiumCost = 5;
    bool testing_preferLastRoom = false;

    // Every rent lasts this long.
    int GetRandomRentDuration() const { return 0; }
};

} // namespace shopfloor::hotel
