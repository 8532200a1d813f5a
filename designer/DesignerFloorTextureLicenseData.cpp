/*
 * Keeps a floor-texture licence's unlocked state in the saved game, keyed by the licence id.
 * IsUnlocked and SetUnlocked only read and write that state, while Unlock goes through the
 * designer-job manager and reports to analytics.
 */
#include "designer/DesignerFloorTextureLicenseData.h"

#include "core/save/DataSaver.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "services/AnalyticsManager.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<DesignerFloorTextureLicenseData>("DesignerFloorTextureLicenseData").Base<LicenseData>();
} // namespace

bool DesignerFloorTextureLicenseData::IsUnlocked() const {
    DataSaver* saver = SavedGame("read the unlocked licences");
    // With no saver the licence counts as locked.
    return saver && saver->IsFloorTexturesLicenseUnlocked(LicenseId());
}

void DesignerFloorTextureLicenseData::SetUnlocked() {
    if (DataSaver* saver = SavedGame("save the unlocked licences")) {
        saver->SetFloorTexturesLicenseUnlocked(LicenseId());
    }
}

void DesignerFloorTextureLicenseData::Unlock() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Error("Designer licence " + std::to_string(LicenseId()) + ": no designer-job manager to unlock it");
        // Leaving here also skips the analytics report, so an unlock that had no manager to make
        // it is not counted.
        return;
    }
    manager->UnlockFloorTextureLicense(*this);
    services::AnalyticsManager::ReportFloorTextureLicense(LicenseId());
}

} // namespace shopfloor
