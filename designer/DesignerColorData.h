#pragma once
#include <string>

#include "core/catalogue/GeneralProduct.h"
#include "designer/DesignerJobTypes.h"
#include "engine/content/Color.h"

namespace shopfloor {

class LicenseData;

// A wall paint of the designer jobs: a catalogue product unlocked by a wall-paints licence.
class DesignerColorData : public GeneralProduct {
public:
    engine::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
    shopfloor::ColorShade ColorShade = shopfloor::ColorShade::White;
    std::string localizationKey;
    // The licence that lists it; set by the designer-job manager at start-up.
    LicenseData* License = nullptr;

    // The shown name, already localized (other products answer with a key): never localize it again.
    std::string GetName() const override;
    // Never without a licence.
    bool IsUnlocked() const override;
};

} // namespace shopfloor
