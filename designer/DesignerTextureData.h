#pragma once
#include <memory>
#include <string>

#include "core/catalogue/GeneralProduct.h"

namespace engine {
class Texture2D;
}

namespace shopfloor {

class LicenseData;

// A floor texture of the designer jobs, unlocked by a floor-texture licence.
class DesignerTextureData : public GeneralProduct {
public:
    // The content path of the floor's picture.
    std::string texturePath;
    std::string localizationKey;
    LicenseData* License = nullptr;

    // Known by its path; made on first use and kept.
    std::shared_ptr<engine::Texture2D> Texture();
    // The shown name, already localized (other products answer with a key): never localize it again.
    std::string GetName() const override;
    bool IsUnlocked() const override;

private:
    std::shared_ptr<engine::Texture2D> texture_;
};

} // namespace shopfloor
