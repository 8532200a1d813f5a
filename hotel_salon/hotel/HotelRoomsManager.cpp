/*
 * Makes HotelRoomsManager known to the content system by tying field names to its members. The
 * work happens while the namespace-scope constant is initialised, so no other code here has to
 * call it.
 */
#include "hotel_salon/hotel/HotelRoomsManager.h"

#include "engine/content/Registration.h"
#include "engine/content/Template.h"

namespace shopfloor::hotel {

namespace {
using M = HotelRoomsManager;
// The strings are the names content uses, separate from the C++ ones: a member can be renamed
// freely, but a changed string no longer matches content written with the old one. CurrentFloor
// has no entry, so it starts at 0 and only code changes it.
const auto registration = engine::RegisterComponent<M>("HotelRoomsManager")
                              .Field("MaxFurnitureCountInRoom", &M::MaxFurnitureCountInRoom)
                              .Field("roomNumberPlateTemplate", &M::roomNumberPlateTemplate)
                              .Field("garbageTemplates", &M::garbageTemplates)
                              .Field("MaxGarbage", &M::MaxGarbage)
                              .Field("CleanFurnitureEffect", &M::CleanFurnitureEffect)
                              .Field("nextFloorPositionOffset", &M::nextFloorPositionOffset)
                              .Field("floorTemplate", &M::floorTemplate)
                              .Field("minDirtyFurnitureCountAfterRent", &M::minDirtyFurnitureCountAfterRent)
                              .Field("maxDirtyFurnitureCountAfterRent", &M::maxDirtyFurnitureCountAfterRent)
                              .Field("AutoCleanRoomPremiumCost", &M::AutoCleanRoomPremiumCost)
                              .Field("receptionWall", &M::receptionWall)
                              .Field("hotelUpgradeLevel", &M::hotelUpgradeLevel)
                              .Field("hotelReceptionUpgradeLevel", &M::hotelReceptionUpgradeLevel);
} // namespace

} // namespace shopfloor::hotel
