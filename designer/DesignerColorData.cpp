/*
 * Registers the paint's authored fields on top of GeneralProduct's and answers its shown name and
 * lock state. License is not registered here, so it does not come from the asset.
 */
#include "designer/DesignerColorData.h"

#include "core/catalogue/LicenseData.h"
#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto colorRegistration = engine::RegisterDataAsset<DesignerColorData>("DesignerColorData")
                                   .Base<GeneralProduct>()
                                   .Field("Color", &DesignerColorData::Color)
                                   .Field("ColorShade", &DesignerColorData::ColorShade)
                                   .Field("localizationKey", &DesignerColorData::localizationKey);
} // namespace

std::string DesignerColorData::GetName() const { return LocalizationManager::GetLocalizedString(localizationKey); }
// Testing the pointer first makes a paint that no licence lists count as locked.
bool DesignerColorData::IsUnlocked() const { return License && License->IsUnlocked(); }

} // namespace shopfloor
