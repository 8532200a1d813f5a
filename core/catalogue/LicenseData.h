#pragma once
#include <string>
#include <vector>

#include "core/catalogue/GeneralProduct.h"

namespace shopfloor {

class DataSaver;

// A licence bought on the computer that unlocks a set of catalogue items; its productId is the
// licence id. Each kind keeps its own saved list of unlocked ids.
class LicenseData : public GeneralProduct {
public:
    // Shown from 1: level 2 reads as level 3.
    int requiredStoreLevel = 2;
    std::vector<GeneralProduct*> licensedProducts;
    std::string nameLocalizationKey = "UI_LICENSE";
    int storeEntryId = 0;
    std::string requiredLicenseLocalizationKey = "UI_REQUIRED_LICENSE";

    int LicenseId() const { return productId; }
    int LicenseStoreEntryId() const { return storeEntryId; }
    int RequiredStoreLevel() const { return requiredStoreLevel; }
    const std::vector<GeneralProduct*>& LicensedProducts() const { return licensedProducts; }
    // The saved store level has reached requiredStoreLevel.
    bool HasRequiredStoreLevel() const;

    std::string GetName() const override { return nameLocalizationKey; }
    bool IsUnlocked() const override { return false; }
    virtual void SetUnlocked() {}
    virtual std::string GetRequiredLicenseLocalizationKey() const { return requiredLicenseLocalizationKey; }
    // Marks it unlocked through its owner, which tells the views and listeners.
    virtual void Unlock() = 0;

protected:
    // The save system that keeps the unlocked lists; logs what could not be done without one.
    DataSaver* SavedGame(const char* what) const;
};

} // namespace shopfloor
