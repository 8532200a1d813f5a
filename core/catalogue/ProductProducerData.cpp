/*
 * Registers the producer record with its authored name.
 */
#include "core/catalogue/ProductProducerData.h"

#include <filesystem>

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<ProductProducerData>("ProductProducerData")
                              .Field("productProducerName", &ProductProducerData::productProducerName);
} // namespace

void ProductProducerData::GetProductProducerNameFromName() {
    // Folders and the last extension fall away: "producers/north.asset" gives "north", and an
    // empty path gives an empty name.
    productProducerName = std::filesystem::path(AssetPath()).stem().string();
}

} // namespace shopfloor
