#pragma once
#include <string>

#include "engine/content/DataAsset.h"

namespace shopfloor {

// A product class of the catalogue (cereal, milk ...); authored, read by nothing in the game.
class ProductClassData : public engine::DataAsset {
public:
    std::string productClassName = "Cereal";

    // Editing aid: "PRODUCTS_" and the asset's name upper-cased part by part ("_"-separated).
    void SetProductClassNameFromObjectName();
};

} // namespace shopfloor
