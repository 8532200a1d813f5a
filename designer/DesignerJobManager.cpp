#include "designer/DesignerJobManager.h"

#include "designer/DesignerColorData.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor {

namespace {
using M = DesignerJobManager;
const auto rangeRecord =
    engine::RegisterRecord<M::IntRange>("DesignerJobManager.IntRange").Field("min", &M::IntRange::min).Field("max", &M::IntRange::max);
const auto registration =
    engine::RegisterComponent<M>("DesignerJobManager")
        .Field("AnimatedWallPaintChangeColor", &M::AnimatedWallPaintChangeColor)
        .Field("AnimatedWallPaintChangeColorDuration", &M::AnimatedWallPaintChangeColorDuration)
        .Field("AnimatedFloorChangeDuration", &M::AnimatedFloorChangeDuration)
        .Field("wallPaintsLicenses", &M::wallPaintsLicenses)
        .Field("floorTexturesLicenses", &M::floorTexturesLicenses)
        .Field("furnitureSubstituteGroups", &M::furnitureSubstituteGroups)
        .Field("roundEstimatedCostTo", &M::roundEstimatedCostTo)
        .Field("roundBaseRewardTo", &M::roundBaseRewardTo)
        .Field("randomFurnitureCountToChangeRange", &M::randomFurnitureCountToChangeRange)
        .Field("randomAutoWorkerDoingClientsRewardRange", &M::randomAutoWorkerDoingClientsRewardRange)
        .Field("allowedFirstOrderRoomTypes", &M::allowedFirstOrderRoomTypes)
        .Field("designerCostLabelOffset", &M::designerCostLabelOffset)
        .Field("automaticallyPaintWallsPremiumPrice", &M::automaticallyPaintWallsPremiumPrice)
        .Field("automaticallyChangeFloorsPremiumPrice", &M::automaticallyChangeFloorsPremiumPrice)
        .Field("forceTargetRoom", &M::forceTargetRoom)
        .Field("forcedTargetRoomType", &M::forcedTargetRoomType);

// Every product of the licences, in order, each linked back to its licence; a product of the
// wrong kind is left out with one line, so the rest of the catalogue still works.
template <class Product, class License>
std::vector<Product*> LinkLicensedProducts(const std::vector<License*>& licenses, const char* kind) {
    std::vector<Product*> all;
    for (License* license : licenses) {
        if (!license) {
            continue;
        }
        for (GeneralProduct* product : license->licensedProducts) {
            auto* typed = dynamic_cast<Product*>(product);
            if (!typed) {
                engine::Log::Error("DesignerJobManager: licence " + std::to_string(license->LicenseId()) + " lists " +
                                   (product ? "product " + std::to_string(product->ProductId()) : std::string("nothing")) + ", which is no " + kind);
                continue;
            }
            typed->License = license;
            all.push_back(typed);
        }
    }
    return all;
}
} // namespace

void DesignerJobManager::Init() {
    AllPaintColors = LinkLicensedProducts<DesignerColorData>(wallPaintsLicenses, "paint colour");
    AllFloorTextures = LinkLicensedProducts<DesignerTextureData>(floorTexturesLicenses, "floor texture");
    for (FurnitureSubstituteGroup* group : furnitureSubstituteGroups) {
        if (group) {
            group->Init();
        }
    }
}

int DesignerJobManager::GetRewardForAutoWorkerServeClient() const {
    const IntRange& range = randomAutoWorkerDoingClientsRewardRange;
    const int drawn = engine::Random::Range(range.min, range.max + 1);
    if (roundBaseRewardTo == 0) {
        return 0;
    }
    return drawn / roundBaseRewardTo * roundBaseRewardTo;
}

void DesignerJobManager::OnDesigningOrderRewardClaimed() { DesigningOrderRewardClaimed.Raise(); }

void DesignerJobManager::WatchAdSuccess(bool isWalls) {
    // The automatic work paints or floors the job house's target room, and the house visit with
    // its walls, floors and offer screen is not part of the game yet.
    engine::Log::Warning(std::string("DesignerJobManager.WatchAdSuccess: no job house to ") +
                         (isWalls ? "paint the walls of" : "change the floors of"));
}

FurnitureSubstituteGroup* DesignerJobManager::GetSubstituteGroupForFurnitureType(DesignerJobFurnitureTypes type) const {
    for (FurnitureSubstituteGroup* group : furnitureSubstituteGroups) {
        if (group && group->FurnitureType == type) {
            return group;
        }
    }
    return nullptr;
}

int DesignerJobManager::GetUnlockedWallPaintsLicensesCount() const {
    int count = 0;
    for (const DesignerWallPaintsLicenseData* license : wallPaintsLicenses) {
        count += license && license->IsUnlocked() ? 1 : 0;
    }
    return count;
}

void DesignerJobManager::SetWallPaintingColor(DesignerColorData* colorData) {
    wallPaintingColor_ = colorData;
    OnPaintingColorChanged.Raise();
}

void DesignerJobManager::SetFloorChangeTexture(DesignerTextureData* textureData) {
    floorChangeTexture_ = textureData;
    OnFloorTextureChanged.Raise();
}

void DesignerJobManager::OnStartNegotiationsWithDesignerClient(DesignerClient*) { NegotiationsWithDesignerClientStarted.Raise(); }
void DesignerJobManager::OnAcceptDesignerClientDialog(DesignerClient*) { DesignerClientDialogAccepted.Raise(); }
void DesignerJobManager::OnAcceptDesigningOrder() { DesigningOrderAccepted.Raise(); }
void DesignerJobManager::OnDesigningOrderRewardAccepted() { DesigningOrderRewardAccepted.Raise(); }
void DesignerJobManager::OnEndDesigningStage() { EndDesigningStage.Raise(); }

void DesignerJobManager::UnlockWallPaintsLicense(DesignerWallPaintsLicenseData& license) {
    license.SetUnlocked();
    OnNewWallPaintsLicenseBought.Raise(&license);
}

void DesignerJobManager::UnlockFloorTextureLicense(DesignerFloorTextureLicenseData& license) {
    license.SetUnlocked();
    OnNewFloorTextureLicenseBought.Raise(&license);
}

} // namespace shopfloor
