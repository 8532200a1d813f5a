#pragma once
#include <array>
#include <string>

#include "core/catalogue/GeneralProduct.h"
#include "core/catalogue/StorageType.h"
#include "engine/content/Color.h"

namespace shopfloor {

class ProductLicenseData;

// How items of a product stand on a shelf.
enum class ShelfPlacingType {
    Rows5xColumns4xHeight1 = 0,
    Rows4xColumns3xHeight1 = 1,
    Rows3xColumns3xHeight1 = 2,
    Rows4xColumns2xHeight1 = 3,
    Placing4x2 = 4,
    Placing2x2x3 = 5,
    Placing3x2x1 = 6,
    Rows1xColumns3xHeight1 = 7,
    Rows1xColumns1xHeight5 = 8,
};

// A store product: stands in its kind of furniture, is priced by the player and sold to clients.
class ProductData : public GeneralProduct {
public:
    // Localization keys of the furniture kinds, indexed by StorageType.
    static constexpr std::array<const char*, 5> storageTypeNames = {
        "FURNITURE_SHELF", "", "FURNITURE_COFFEE_ROBOT", "FURNITURE_FRIDGE", "FURNITURE_PARKING_MACHINE"};

    std::string productNameLocalizationKey;
    shopfloor::ShelfPlacingType shelfPlacingType = shopfloor::ShelfPlacingType::Rows5xColumns4xHeight1;
    // The reference shelf price.
    float marketPrice = 2.99f;
    // The highest settable price is (1 + marketMargin) x marketPrice.
    float marketMargin = 0.5f;
    shopfloor::StorageType storageType = shopfloor::StorageType::Shelf;
    float jumpHeight = 0.1f;
    // Above this factor of the market price a price costs premium currency ...
    float premiumPriceFactor = 1.01f;
    // ... this much per step.
    float premiumCountFactor = 1.0f;
    bool NeedPriceLabel = true;
    engine::Color UiEntryBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    float maxPriceFactor = 1.5f;
    // Clients accept prices below affordableFactor x marketPrice.
    float affordableFactor = 2.0f;
    // Set at start-up by the product manager: the licence that lists it.
    ProductLicenseData* productLicense = nullptr;

    std::string GetName() const override { return productNameLocalizationKey; }
    // Unlocked without a licence, else as its licence.
    bool IsUnlocked() const override;
    // The saved shelf price, or the unit price while none was set (a saved 0 means none).
    virtual float MyStorePrice() const;
    // Saved at once.
    virtual void SetMyStorePrice(float price);

    std::string ProductClassName() const { return productNameLocalizationKey; }
    std::string ProductProducerName() const { return {}; }
    bool HasAvailablePrice() const;
    // How much clients favour it: 1 at the market price, less the dearer it is.
    float GetProductBuyWeight() const;
    float MaxValue() const { return (marketMargin + 1.0f) * marketPrice; }
    // The premium currency a shelf price costs above factor x marketPrice.
    int GetPremiumValue(float factor, float value) const;
    int GetPremiumValue(float value) const { return GetPremiumValue(premiumPriceFactor, value); }
    int MaxPremiumValue() const { return GetPremiumValue(MaxValue()); }

    shopfloor::StorageType StorageType() const { return storageType; }
    // The localized name of the furniture kind that holds it.
    std::string StorageTypeName() const;
    float MarketPrice() const { return marketPrice; }
    shopfloor::ShelfPlacingType ShelfPlacingType() const { return shelfPlacingType; }
    float PremiumPriceFactor() const { return premiumPriceFactor; }
    float PremiumCountFactor() const { return premiumCountFactor; }
    ProductLicenseData* ProductLicense() const { return productLicense; }
    void SetProductLicense(ProductLicenseData* license) { productLicense = license; }
    // The localized hint saying where the product goes.
    std::string GetDestinationLabel() const;

    // Editing aids.
    void CopyFromProductData(const ProductData& other);
    // Sets premiumPriceFactor to the first factor from 0.5 in steps of 0.01 (below 1.5) whose
    // highest price costs targetMaxPremiumValue; unchanged when none does.
    void RandomPremiumFactor(int targetMaxPremiumValue);
};

} // namespace shopfloor
