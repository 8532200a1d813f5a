/*
 * Registers the furniture record on top of the general product and decides whether an item is
 * unlocked from the saved store level. The other methods serve authoring: two derive the id and
 * the template and picture names from the asset's file name, using the splitting and parsing
 * inherited from GeneralProduct, and two try to load what those names point to. The checks use the
 * names as they are at that moment, so derive the names first.
 */
#include "core/catalogue/FurnitureData.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/save/DataSaver.h"
#include "core/catalogue/ProductLicenseData.h"
#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<FurnitureData>("FurnitureData")
                              .Base<GeneralProduct>()
                              .Field("furnitureName", &FurnitureData::furnitureName)
                              .Field("storageType", &FurnitureData::storageType)
                              .Field("productJumpHeight", &FurnitureData::productJumpHeight)
                              .Field("Order", &FurnitureData::Order)
                              .Field("RequiredStoreLevel", &FurnitureData::RequiredStoreLevel)
                              .Field("IncomeBonus", &FurnitureData::IncomeBonus)
                              .Field("productLicense", &FurnitureData::productLicense);

// Empty text counts as blank too, since all_of holds for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative char values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
} // namespace

bool FurnitureData::IsUnlocked() const {
    DataSaver* saver = DataSaver::Instance();
    // Without a save system the item counts as locked.
    if (!saver) {
        engine::Log::Error("Furniture " + std::to_string(productId) + ": no DataSaver to read the store level");
        return false;
    }
    return saver->GetStoreLevel() >= RequiredStoreLevel;
}

void FurnitureData::SetIdFromFirstStringInName() {
    int id = 0;
    // NameParts returns at least one part, so front() is valid. "12 Shelf" gives id 12; "Shelf 12"
    // leaves the id alone.
    if (ParseInt(NameParts().front(), id)) {
        productId = id;
    }
}

void FurnitureData::SetProductPrefabNameAndSpritePathNameFromLastNameElement(const std::string& folder) {
    const std::string last = NameParts().back();
    // For an asset named "12 Shelf", folder "Racks" gives "Racks/Shelf" and a blank folder gives
    // "Shelf".
    const std::string name = IsBlank(folder) ? last : folder + "/" + last;
    productPrefabName = name;
    spritePathName = name;
}

void FurnitureData::CheckPrefabExist() {
    // A standard exception from the loader ends up in the log and does not reach the caller.
    try {
        if (!engine::Resources::LoadTemplate(baseProductsPath + productPrefabName)) {
            engine::Log::Error("for productPrefabName " + productPrefabName + " not found prefab");
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("for productPrefabName occured exception: ") + e.what());
    }
}

void FurnitureData::CheckSpriteExist() {
    try {
        if (!engine::Resources::LoadSprite(baseSpritePath + spritePathName)) {
            engine::Log::Error("for productSpriteName " + spritePathName + " not found sprite");
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("for productSpriteName occured exception: ") + e.what());
    }
}

} // namespace shopfloor
