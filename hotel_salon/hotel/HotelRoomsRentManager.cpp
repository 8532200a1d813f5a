/*
 * Registers the rent manager's tuning values and its nested request record with the content
 * system, during initialisation of two namespace-scope constants.
 */
#include "hotel_salon/hotel/HotelRoomsRentManager.h"

#include "engine/content/Registration.h"

namespace shopfloor::hotel {

namespace {
using M = HotelRoomsRentManager;
// The request is a plain struct and not a component, so it is registered as a record under its own
// name, without the outer class.
const auto rentRequest = engine::RegisterRecord<M::RentRequestData>("RentRequestData")
                             .Field("RoomId", &M::RentRequestData::RoomId)
                             .Field("RentDuration", &M::RentRequestData::RentDuration);
// Members keep their header defaults, such as 5 and 24 for the rent hours, unless something sets
// them.
const auto registration =
    engine::RegisterComponent<M>("HotelRoomsRentManager")
        .Field("minRentHours", &M::minRentHours)
        .Field("maxRentHours", &M::maxRentHours)
        .Field("BaseRentRoomPricePerHour", &M::BaseRentRoomPricePerHour)
        .Field("ExtraRentRoomPriceFromFurnitureValueMultiplier", &M::ExtraRentRoomPriceFromFurnitureValueMultiplier)
        .Field("MinRoomRentPriceMultiplier", &M::MinRoomRentPriceMultiplier)
        .Field("RoomRentPriceMultiplierStartPremium", &M::RoomRentPriceMultiplierStartPremium)
        .Field("MaxRoomRentPriceMultiplier", &M::MaxRoomRentPriceMultiplier)
        .Field("ChangeRoomPriceMultiplierMaxPremiumCost", &M::ChangeRoomPriceMultiplierMaxPremiumCost)
        .Field("testing_preferLastRoom", &M::testing_preferLastRoom);
} // namespace

} // namespace shopfloor::hotel
