/*
 * Finds the room of a starting state that an order will work on. The two random lookups share
 * PickTarget, which filters the rooms and then draws once from those left. The results point into
 * RoomsSettings, so they hold only while that list is unchanged.
 */
#include "designer/DesignerHouseInitialSetting.h"

#include <algorithm>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<DesignerHouseInitialSetting>("DesignerHouseInitialSetting")
                              .Field("RoomsSettings", &DesignerHouseInitialSetting::RoomsSettings);

// A null allowed list means no limit on the type, while an empty one lets no room through. If only
// the second and fourth of four rooms pass, the draw is between those two.
const RoomSetting* PickTarget(const std::vector<RoomSetting>& rooms, const std::vector<DesignerJobRoomType>* allowed) {
    std::vector<const RoomSetting*> candidates;
    for (const RoomSetting& room : rooms) {
        if (room.CanBeTarget && (!allowed || std::find(allowed->begin(), allowed->end(), room.RoomType) != allowed->end())) {
            candidates.push_back(&room);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

std::string Where(const DesignerHouseInitialSetting& setting) {
    return setting.AssetPath().empty() ? std::string("DesignerHouseInitialSetting") : "DesignerHouseInitialSetting " + setting.AssetPath();
}
} // namespace

const RoomSetting* DesignerHouseInitialSetting::GetTargetRoomSetting(DesignerJobRoomType roomType) const {
    for (const RoomSetting& room : RoomsSettings) {
        if (room.RoomType == roomType) {
            return &room;
        }
    }
    // No error line here, unlike the random lookups: the order maker answers this null by drawing
    // another room.
    return nullptr;
}

const RoomSetting* DesignerHouseInitialSetting::GetRandomTargetRoomSetting(const std::vector<DesignerJobRoomType>& allowed) const {
    const RoomSetting* room = PickTarget(RoomsSettings, &allowed);
    if (!room) {
        engine::Log::Error(Where(*this) + ": no room can be a target among the allowed types");
    }
    return room;
}

const RoomSetting* DesignerHouseInitialSetting::GetRandomTargetRoomSetting() const {
    const RoomSetting* room = PickTarget(RoomsSettings, nullptr);
    if (!room) {
        engine::Log::Error(Where(*this) + ": no room can be a target");
    }
    return room;
}

} // namespace shopfloor
