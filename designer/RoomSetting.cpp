/*
 * Registers the room record's fields for content loading and turns a record into log text.
 * ToString gets its readable parts from two local helpers, one for the room type and one for the
 * names of the setting assets.
 */
#include "designer/RoomSetting.h"

#include <filesystem>

#include "designer/DesignerFloorSetting.h"
#include "designer/DesignerWallSetting.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterRecord<RoomSetting>("RoomSetting")
                              .Field("RoomId", &RoomSetting::RoomId)
                              .Field("RoomType", &RoomSetting::RoomType)
                              .Field("CanBeTarget", &RoomSetting::CanBeTarget)
                              .Field("BaseRewardRange", &RoomSetting::BaseRewardRange)
                              .Field("WallsCount", &RoomSetting::WallsCount)
                              .Field("FloorsCount", &RoomSetting::FloorsCount)
                              .Field("WallSetting", &RoomSetting::WallSetting)
                              .Field("FloorSetting", &RoomSetting::FloorSetting);

// The switch has no default case, so compilers that check enum switches can point out a newly
// added room type.
const char* RoomTypeName(DesignerJobRoomType type) {
    switch (type) {
    case DesignerJobRoomType::Bedroom: return "Bedroom";
    case DesignerJobRoomType::Bathroom: return "Bathroom";
    case DesignerJobRoomType::Hall: return "Hall";
    case DesignerJobRoomType::Kitchen: return "Kitchen";
    case DesignerJobRoomType::LivingRoom: return "LivingRoom";
    case DesignerJobRoomType::RoomWithKitchenette: return "RoomWithKitchenette";
    case DesignerJobRoomType::Garage: return "Garage";
    }
    // Reached when the value matches no case, such as a number cast to the enum.
    return "Unknown";
}

// The asset's file name without folder and extension; empty for none.
std::string AssetName(const engine::DataAsset* asset) {
    // Only the last extension goes: "rooms/oak.wall.json" gives "oak.wall".
    return asset ? std::filesystem::path(asset->AssetPath()).stem().string() : std::string();
}
} // namespace

// Room 3, a kitchen that can be a target, starts "RoomId: 3", "RoomType: Kitchen", "CanBeTarget:
// True". The reward range and the counts are left out, and the last line has no line break after
// it.
std::string RoomSetting::ToString() const {
    std::string text = "RoomId: " + std::to_string(RoomId) + "\n";
    text += std::string("RoomType: ") + RoomTypeName(RoomType) + "\n";
    text += std::string("CanBeTarget: ") + (CanBeTarget ? "True" : "False") + "\n";
    text += "WallSetting: " + AssetName(WallSetting);
    text += "\nFloorSetting: " + AssetName(FloorSetting);
    return text;
}

} // namespace shopfloor
