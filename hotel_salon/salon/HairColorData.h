#pragma once
#include <memory>
#include <string>

#include "engine/content/Color.h"
#include "engine/content/DataAsset.h"

namespace engine {
class Material;
struct Sprite;
} // namespace engine

namespace shopfloor::salon {

// One hair colour of the salon.
class HairColorData : public engine::DataAsset {
public:
    // Shown on a colour button as it is (not a localization key).
    std::string colorName;
    // The hair material of this colour; hair meshes take it and it covers the cut faces.
    std::shared_ptr<engine::Material> material;
    bool canBeInitial = false;
    bool canBeFinal = false;
    engine::Sprite* sprite = nullptr;
    // Tint of the hair bits that fly when cutting.
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};

    const std::shared_ptr<engine::Material>& Material() const { return material; }
    bool CanBeInitial() const { return canBeInitial; }
    bool CanBeFinal() const { return canBeFinal; }
    engine::Sprite* Sprite() const { return sprite; }
    const engine::Color& Color() const { return color; }
    const std::string& GetName() const { return colorName; }
};

} // namespace shopfloor::salon
