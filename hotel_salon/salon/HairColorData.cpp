/*
 * Registers the salon's hair colour asset type and its authored fields with the content system.
 */
#include "hotel_salon/salon/HairColorData.h"

#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"

namespace shopfloor::salon {

namespace {
// The material member has no entry here, so it stays null until code assigns it.
const auto registration = engine::RegisterDataAsset<HairColorData>("HairColorData")
                              .Field("colorName", &HairColorData::colorName)
                              .Field("canBeInitial", &HairColorData::canBeInitial)
                              .Field("canBeFinal", &HairColorData::canBeFinal)
                              .Field("sprite", &HairColorData::sprite)
                              .Field("color", &HairColorData::color);
} // namespace

} // namespace shopfloor::salon
