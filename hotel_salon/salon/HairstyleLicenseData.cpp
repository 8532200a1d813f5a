/*
 * Keeps a hairstyle licence's unlocked state in the saved game under its licence id. Unlock takes
 * the long way round: the salon manager calls SetUnlocked and raises its event, and the analytics
 * report follows.
 */
#include "hotel_salon/salon/HairstyleLicenseData.h"

#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "services/AnalyticsManager.h"

namespace shopfloor::salon {

namespace {
const auto registration = engine::RegisterDataAsset<HairstyleLicenseData>("HairstyleLicenseData").Base<LicenseData>();
} // namespace

bool HairstyleLicenseData::IsUnlocked() const {
    // Without a saved game the licence counts as locked.
    DataSaver* saver = SavedGame("read the unlocked licences");
    return saver && saver->IsHairstylesLicenseUnlocked(LicenseId());
}

void HairstyleLicenseData::SetUnlocked() {
    if (DataSaver* saver = SavedGame("save the unlocked licences")) {
        saver->SetHairstylesLicenseUnlocked(LicenseId());
    }
}

void HairstyleLicenseData::Unlock() {
    HairdressingManager* manager = HairdressingManager::Instance();
    // Returning here also skips the analytics report, so an unlock that did not happen is not
    // reported.
    if (!manager) {
        engine::Log::Error("Hairstyle licence " + std::to_string(LicenseId()) + ": no salon manager to unlock it");
        return;
    }
    manager->UnlockLicense(*this);
    services::AnalyticsManager::ReportHairstylesLicense(LicenseId());
}

} // namespace shopfloor::salon
