#pragma once
#include "core/catalogue/LicenseData.h"

namespace shopfloor {

// The licence of store products, kept in the saved "Licenses" list.
class ProductLicenseData : public LicenseData {
public:
    bool IsUnlocked() const override;
    // Saved at once, also when it was unlocked before.
    void SetUnlocked() override;
    // Through the product manager, then reported to analytics.
    void Unlock() override;
};

} // namespace shopfloor
