#include "hotel_salon/salon/HairstyleLicenseData.h"

#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "services/AnalyticsManager.h"

namespace shopfloor::salon {

namespace {
const auto registration = engine::RegisterDataAsset<HairstyleLicenseData>("HairstyleLicenseData").Base<LicenseData>();

DataSaver* Saver(const HairstyleLicenseData& license) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Hairstyle licence " + std::to_string(license.LicenseId()) + ": no saved game");
    }
    return saver;
}
} // namespace

bool HairstyleLicenseData::IsUnlocked() const {
    DataSaver* saver = Saver(*this);
    return saver && saver->IsHairstylesLicenseUnlocked(LicenseId());
}

void HairstyleLicenseData::SetUnlocked() {
    if (DataSaver* saver = Saver(*this)) {
        saver->SetHairstylesLicenseUnlocked(LicenseId());
    }
}

void HairstyleLicenseData::Unlock() {
    HairdressingManager* manager = HairdressingManager::Instance();
    if (!manager) {
        engine::Log::Error("Hairstyle licence " + std::to_string(LicenseId()) + ": no salon manager to unlock it");
        return;
    }
    manager->UnlockLicense(*this);
    services::AnalyticsManager::ReportHairstylesLicense(LicenseId());
}

} // namespace shopfloor::salon
