/*
 * Registers the two wall colour lists as fields of a data asset, under the same names as the
 * members.
 */
#include "designer/DesignerWallSetting.h"

#include "designer/DesignerColorData.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<DesignerWallSetting>("DesignerWallSetting")
                              .Field("InitialColorsData", &DesignerWallSetting::InitialColorsData)
                              .Field("TargetColorsData", &DesignerWallSetting::TargetColorsData);
} // namespace

} // namespace shopfloor
