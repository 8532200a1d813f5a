#pragma once
#include "core/catalogue/LicenseData.h"

namespace shopfloor {

// A licence of the designer jobs that unlocks floor textures (its products are DesignerTextureData records);
// unlocked ids are saved in "FloorTexturesLicenses".
class DesignerFloorTextureLicenseData : public LicenseData {
public:
    bool IsUnlocked() const override;
    // Adds the id once and saves at once.
    void SetUnlocked() override;
    // Through the designer-job manager, which tells the shop entries; then the analytics report.
    void Unlock() override;
};

} // namespace shopfloor
