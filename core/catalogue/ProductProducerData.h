#pragma once
#include <string>

#include "engine/content/DataAsset.h"

namespace shopfloor {

// A producer of catalogue products; authored, read by nothing in the game.
class ProductProducerData : public engine::DataAsset {
public:
    std::string productProducerName = "Chokipik";

    // Editing aid: the asset's name becomes the producer name.
    void GetProductProducerNameFromName();
};

} // namespace shopfloor
