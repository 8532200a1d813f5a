/*
 * Ties each reward kind to its text name in two places: the enum registration with the engine, and
 * RewardedTypeName for use in code. A new kind has to be added to both, spelled the same way.
 */
#include "services/RewardedType.h"

#include "engine/content/Registration.h"

namespace shopfloor::services {

namespace {
const bool registration =
    engine::RegisterEnum<RewardedType>("RewardedType", {{"SPEED_UP_DEILIVERY", RewardedType::SPEED_UP_DEILIVERY},
                                                        {"ADDITIONAL_DOLLARS_10", RewardedType::ADDITIONAL_DOLLARS_10},
                                                        {"ADDITIONAL_PREMIUM_10", RewardedType::ADDITIONAL_PREMIUM_10},
                                                        {"AUTO_CLEAN_ROOM", RewardedType::AUTO_CLEAN_ROOM},
                                                        {"AUTOMATICALLY_PAINT_WALLS", RewardedType::AUTOMATICALLY_PAINT_WALLS},
                                                        {"AUTOMATICALLY_CHANGE_FLOORS", RewardedType::AUTOMATICALLY_CHANGE_FLOORS}});
} // namespace

std::string RewardedTypeName(RewardedType type) {
    switch (type) {
    case RewardedType::SPEED_UP_DEILIVERY: return "SPEED_UP_DEILIVERY";
    case RewardedType::ADDITIONAL_DOLLARS_10: return "ADDITIONAL_DOLLARS_10";
    case RewardedType::ADDITIONAL_PREMIUM_10: return "ADDITIONAL_PREMIUM_10";
    case RewardedType::AUTO_CLEAN_ROOM: return "AUTO_CLEAN_ROOM";
    case RewardedType::AUTOMATICALLY_PAINT_WALLS: return "AUTOMATICALLY_PAINT_WALLS";
    case RewardedType::AUTOMATICALLY_CHANGE_FLOORS: return "AUTOMATICALLY_CHANGE_FLOORS";
    }
    // Reached only by a value with no case above, such as 7 cast to the enum, which gives "7". The
    // switch has no default, so compilers can warn about a kind left out.
    return std::to_string(static_cast<int>(type));
}

} // namespace shopfloor::services
