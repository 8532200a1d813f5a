/*
 * Gives a floor texture record its picture, its shown name and its unlocked state.
 */
#include "designer/DesignerTextureData.h"

#include "core/catalogue/LicenseData.h"
#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"
#include "engine/render/Texture2D.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<DesignerTextureData>("DesignerTextureData")
                              .Base<GeneralProduct>()
                              .Field("Texture", &DesignerTextureData::texturePath)
                              .Field("localizationKey", &DesignerTextureData::localizationKey);
} // namespace

// Only a loaded picture is kept: with an empty path the result is null, and if a load gives null
// the next call tries again.
std::shared_ptr<engine::Texture2D> DesignerTextureData::Texture() {
    if (!texture_ && !texturePath.empty()) {
        texture_ = engine::Texture2D::FromPath(texturePath);
    }
    return texture_;
}

std::string DesignerTextureData::GetName() const { return LocalizationManager::GetLocalizedString(localizationKey); }
// A record without a licence counts as locked.
bool DesignerTextureData::IsUnlocked() const { return License && License->IsUnlocked(); }

} // namespace shopfloor
