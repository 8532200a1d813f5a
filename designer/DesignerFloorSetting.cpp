/*
 * Registers the two texture lists of a floor setting under their field names so they can be filled
 * from authored data; it has no behaviour of its own.
 */
#include "designer/DesignerFloorSetting.h"

#include "designer/DesignerTextureData.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<DesignerFloorSetting>("DesignerFloorSetting")
                              .Field("InitialTextureData", &DesignerFloorSetting::InitialTextureData)
                              .Field("TargetTextureData", &DesignerFloorSetting::TargetTextureData);
} // namespace

} // namespace shopfloor
