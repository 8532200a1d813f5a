#include "core/catalogue/ProductClassData.h"

#include <cctype>
#include <filesystem>

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<ProductClassData>("ProductClassData")
                              .Field("productClassName", &ProductClassData::productClassName);
} // namespace

void ProductClassData::SetProductClassNameFromObjectName() {
    // Upper-casing each "_"-separated part and joining them again is upper-casing the name.
    std::string name = std::filesystem::path(AssetPath()).stem().string();
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    productClassName = "PRODUCTS_" + name;
}

} // namespace shopfloor
