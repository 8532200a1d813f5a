/*
 * Registers the fields shared by licences and gives the concrete kinds their access to the save
 * system: a test of the saved store level and a lookup that logs when there is no save.
 */
#include "core/catalogue/LicenseData.h"

#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<LicenseData>("LicenseData")
                              .Base<GeneralProduct>()
                              .Field("requiredStoreLevel", &LicenseData::requiredStoreLevel)
                              .Field("licensedProducts", &LicenseData::licensedProducts)
                              .Field("nameLocalizationKey", &LicenseData::nameLocalizationKey)
                              .Field("storeEntryId", &LicenseData::storeEntryId)
                              .Field("requiredLicenseLocalizationKey", &LicenseData::requiredLicenseLocalizationKey);
} // namespace

bool LicenseData::HasRequiredStoreLevel() const {
    DataSaver* saver = DataSaver::Instance();
    // Without a save system the level counts as not reached.
    if (!saver) {
        engine::Log::Error("License " + std::to_string(productId) + ": no DataSaver to read the store level");
        return false;
    }
    return saver->GetStoreLevel() >= requiredStoreLevel;
}

// The text in what completes the logged sentence after "no DataSaver to". The result can be null,
// so a caller must test it before use.
DataSaver* LicenseData::SavedGame(const char* what) const {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("License " + std::to_string(LicenseId()) + ": no DataSaver to " + what);
    }
    return saver;
}

} // namespace shopfloor
