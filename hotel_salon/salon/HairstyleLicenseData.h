#pragma once
#include "core/catalogue/LicenseData.h"

namespace shopfloor::salon {

// The salon's licence: unlocks a group of hairstyles; unlocked ids are saved in "HairstylesLicenses".
class HairstyleLicenseData : public LicenseData {
public:
    bool IsUnlocked() const override;
    // Adds the id once and saves at once.
    void SetUnlocked() override;
    // Through the salon manager, which raises its new-licence event; then the analytics report.
    void Unlock() override;
};

} // namespace shopfloor::salon
