#pragma once
#include <string>

namespace shopfloor::services {

// What a rewarded video grants; the amount of a request counts only for the two currencies.
enum class RewardedType {
    SPEED_UP_DEILIVERY = 0,
    ADDITIONAL_DOLLARS_10 = 1,
    ADDITIONAL_PREMIUM_10 = 2,
    AUTO_CLEAN_ROOM = 3,
    AUTOMATICALLY_PAINT_WALLS = 4,
    AUTOMATICALLY_CHANGE_FLOORS = 5
};

// The value's name; a value outside the list reads as its number.
std::string RewardedTypeName(RewardedType type);

} // namespace shopfloor::services
