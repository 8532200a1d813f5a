#pragma once
#include "core/catalogue/LicenseData.h"

namespace shopfloor {

// A licence of the designer jobs that unlocks wall paints (its products are DesignerColorData records);
// unlocked ids are saved in "WallPaintsLicenses".
class DesignerWallPaintsLicenseData : public LicenseData {
public:
    bool IsUnlocked() const override;
    // Adds the id once and saves at once.
    void SetUnlocked() override;
    // Through the designer-job manager, which tells the shop entries; then the analytics report.
    void Unlock() override;
};

} // namespace shopfloor
