#pragma once
#include <string>

#include "core/catalogue/GeneralProduct.h"
#include "core/catalogue/StorageType.h"

namespace shopfloor {

class FurnitureSubstituteGroup;
class ProductLicenseData;

// A furniture item (shelving unit, fridge, chair ...) or a decoration.
class FurnitureData : public GeneralProduct {
public:
    // The localization key of its name.
    std::string furnitureName = "Shelf";
    // The kind of products it stores.
    shopfloor::StorageType storageType = shopfloor::StorageType::Shelf;
    float productJumpHeight = 0.1f;
    // Place in the computer's lists.
    int Order = 0;
    // Unlocked from this store level on (shown from 1).
    int RequiredStoreLevel = 0;
    // Percent of income bonus a placed decoration gives.
    int IncomeBonus = 0;
    // Assigned at start-up by the furniture manager.
    ProductLicenseData* productLicense = nullptr;
    // The designer jobs' group it may stand in for; set by the designer-job manager.
    FurnitureSubstituteGroup* furnitureSubstituteGroup = nullptr;

    std::string GetName() const override { return furnitureName; }
    // The saved store level has reached RequiredStoreLevel.
    bool IsUnlocked() const override;

    float ProductJumpHeight() const { return productJumpHeight; }
    shopfloor::StorageType StorageType() const { return storageType; }
    ProductLicenseData* ProductLicense() const { return productLicense; }
    void SetProductLicense(ProductLicenseData* license) { productLicense = license; }
    float GetFurnitureProfit() const { return unitPrice; }
    void SetFurnitureSubstituteGroup(FurnitureSubstituteGroup* group) { furnitureSubstituteGroup = group; }

    // Editing aids.
    void CopySpritePathNameFromProductPrefabName() { spritePathName = productPrefabName; }
    // The first blank-separated part of the asset's name becomes the id when it is an integer.
    void SetIdFromFirstStringInName();
    // The last blank-separated part of the asset's name, under folder unless it is blank, becomes
    // both the template and the picture name.
    void SetProductPrefabNameAndSpritePathNameFromLastNameElement(const std::string& folder);
    // Log an error when the template or the picture does not load.
    void CheckPrefabExist();
    void CheckSpriteExist();
};

} // namespace shopfloor
