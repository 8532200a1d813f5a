/*
 * Keeps the unlocked state of a wall-paint licence in the saved game, keyed by its licence id.
 * Without a save the licence reads as locked and SetUnlocked stores nothing.
 */
#include "designer/DesignerWallPaintsLicenseData.h"

#include "core/save/DataSaver.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "services/AnalyticsManager.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<DesignerWallPaintsLicenseData>("DesignerWallPaintsLicenseData").Base<LicenseData>();
} // namespace

bool DesignerWallPaintsLicenseData::IsUnlocked() const {
    DataSaver* saver = SavedGame("read the unlocked licences");
    return saver && saver->IsWallPaintsLicenseUnlocked(LicenseId());
}

void DesignerWallPaintsLicenseData::SetUnlocked() {
    if (DataSaver* saver = SavedGame("save the unlocked licences")) {
        saver->SetWallPaintsLicenseUnlocked(LicenseId());
    }
}

void DesignerWallPaintsLicenseData::Unlock() {
    // The manager does the unlocking, so without one the method stops before the analytics call
    // and no unlock is reported that did not take place.
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Error("Designer licence " + std::to_string(LicenseId()) + ": no designer-job manager to unlock it");
        return;
    }
    manager->UnlockWallPaintsLicense(*this);
    services::AnalyticsManager::ReportWallPaintsLicense(LicenseId());
}

} // namespace shopfloor
