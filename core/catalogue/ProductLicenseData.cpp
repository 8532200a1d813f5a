/*
 * Connects a store product licence to the saved game. Reading and writing its unlocked state go
 * straight to the saved licence list, while Unlock goes through the product manager, which calls
 * back into SetUnlocked.
 */
#include "core/catalogue/ProductLicenseData.h"

#include "core/save/DataSaver.h"
#include "core/catalogue/ProductManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "services/AnalyticsManager.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<ProductLicenseData>("ProductLicenseData").Base<LicenseData>();
} // namespace

bool ProductLicenseData::IsUnlocked() const {
    DataSaver* saver = SavedGame("read the unlocked licences");
    // Without a saver the licence counts as locked.
    return saver && saver->IsLicenseUnlocked(LicenseId());
}

void ProductLicenseData::SetUnlocked() {
    if (DataSaver* saver = SavedGame("save the unlocked licences")) {
        saver->SetLicenseUnlocked(LicenseId());
    }
}

void ProductLicenseData::Unlock() {
    ProductManager* manager = ProductManager::Instance();
    if (!manager) {
        engine::Log::Error("License " + std::to_string(LicenseId()) + ": no ProductManager to unlock it");
        return;
    }
    // Saves the unlock and tells the listeners before analytics hears of it; without a manager
    // neither happens.
    manager->UnlockLicense(*this);
    services::AnalyticsManager::ReportProductLicense(LicenseId());
}

} // namespace shopfloor
