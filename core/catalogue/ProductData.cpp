/*
 * Registers the product record with its two enums and answers questions about price, premium and
 * storage. MyStorePrice combines the price saved under the product's id with the purchase price as
 * a fallback; the affordability test and the buying weight both set its result against
 * marketPrice. Premium amounts rest on marketPrice as well, scaled by authored factors. The store
 * price is not kept in the record, so each question asks the save system again.
 */
#include "core/catalogue/ProductData.h"

#include <cmath>
#include <stdexcept>

#include "core/save/DataSaver.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/ProductLicenseData.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
// Registered ahead of the ProductData record below, which has a field of this type; initialisation
// follows the order in the file.
const bool storageTypes = engine::RegisterEnum<StorageType>("StorageType", {{"Shelf", StorageType::Shelf},
                                                                            {"None", StorageType::None},
                                                                            {"CoffeeRobot", StorageType::CoffeeRobot},
                                                                            {"Fridge", StorageType::Fridge},
                                                                            {"ParkingMachine", StorageType::ParkingMachine}});
const bool placingTypes = engine::RegisterEnum<ShelfPlacingType>(
    "ShelfPlacingType", {{"Rows5xColumns4xHeight1", ShelfPlacingType::Rows5xColumns4xHeight1},
                         {"Rows4xColumns3xHeight1", ShelfPlacingType::Rows4xColumns3xHeight1},
                         {"Rows3xColumns3xHeight1", ShelfPlacingType::Rows3xColumns3xHeight1},
                         {"Rows4xColumns2xHeight1", ShelfPlacingType::Rows4xColumns2xHeight1},
                         {"Placing4x2", ShelfPlacingType::Placing4x2},
                         {"Placing2x2x3", ShelfPlacingType::Placing2x2x3},
                         {"Placing3x2x1", ShelfPlacingType::Placing3x2x1},
                         {"Rows1xColumns3xHeight1", ShelfPlacingType::Rows1xColumns3xHeight1},
                         {"Rows1xColumns1xHeight5", ShelfPlacingType::Rows1xColumns1xHeight5}});
// Every price ratio of the product divides by its market price: a record without one above 0 is
// refused and keeps the default.
void SetAuthoredMarketPrice(ProductData& product, float value) {
    // Infinity would pass the comparison with 0 alone, so isfinite is needed to refuse it.
    if (std::isfinite(value) && value > 0.0f) {
        product.marketPrice = value;
        return;
    }
    engine::Log::Error(product.AssetPath() + ": marketPrice " + std::to_string(value) +
                       " is not above 0; refused, the product keeps " + std::to_string(product.marketPrice));
}

// marketPrice goes through a getter and a setter so that an authored value meets the check above;
// a plain Field would bind the member directly.
const auto registration = engine::RegisterDataAsset<ProductData>("ProductData")
                              .Base<GeneralProduct>()
                              .Field("productNameLocalizationKey", &ProductData::productNameLocalizationKey)
                              .Field("shelfPlacingType", &ProductData::shelfPlacingType)
                              .Property("marketPrice", &ProductData::MarketPrice, &SetAuthoredMarketPrice)
                              .Field("marketMargin", &ProductData::marketMargin)
                              .Field("storageType", &ProductData::storageType)
                              .Field("jumpHeight", &ProductData::jumpHeight)
                              .Field("premiumPriceFactor", &ProductData::premiumPriceFactor)
                              .Field("premiumCountFactor", &ProductData::premiumCountFactor)
                              .Field("NeedPriceLabel", &ProductData::NeedPriceLabel)
                              .Field("UiEntryBackgroundColor", &ProductData::UiEntryBackgroundColor)
                              .Field("maxPriceFactor", &ProductData::maxPriceFactor)
                              .Field("affordableFactor", &ProductData::affordableFactor)
                              .Field("productLicense", &ProductData::productLicense);

// Logs a missing save system with the product's id, what completing the sentence. Callers handle
// null themselves: reading falls back to the purchase price, saving is dropped.
DataSaver* Saver(const ProductData& product, const char* what) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Product " + std::to_string(product.productId) + ": no DataSaver to " + what);
    }
    return saver;
}
} // namespace

// A product without a licence is unlocked from the start.
bool ProductData::IsUnlocked() const { return !productLicense || productLicense->IsUnlocked(); }

float ProductData::MyStorePrice() const {
    DataSaver* saver = Saver(*this, "read its price");
    const float saved = saver ? saver->GetProductPrice(productId) : 0.0f;
    // A saved 0 means that no price was set, so the product then sells at its purchase price; a
    // price of exactly 0 cannot be told apart from that.
    return saved == 0.0f ? GetPrice() : saved;
}

void ProductData::SetMyStorePrice(float price) {
    if (DataSaver* saver = Saver(*this, "save its price")) {
        saver->SetProductPrice(productId, price);
    }
}

bool ProductData::HasAvailablePrice() const { return MyStorePrice() < affordableFactor * marketPrice; }

float ProductData::GetProductBuyWeight() const {
    float price = MyStorePrice();
    // Keeps the division below away from zero and the weight positive.
    if (price <= 0.0f) {
        price = 0.01f;
    }
    // Equals marketPrice / price, so cheaper goods weigh more: with a market price of 2, a price
    // of 1 weighs 2 and a price of 4 weighs 0.5.
    return 1.0f / (price / marketPrice);
}

// Charges for the part of value above marketPrice * factor. With marketPrice 10, factor 1.5, value
// 18 and premiumCountFactor 0.5, the excess is 3, doubled to 6, halved to 3, plus 1 gives 4. The
// result has no lower bound: value 14 with premiumCountFactor 1 gives -1.
int ProductData::GetPremiumValue(float factor, float value) const {
    // The cast truncates toward zero, so a price just below the threshold still costs 1.
    return static_cast<int>(premiumCountFactor * ((value - marketPrice * factor) * 2.0f)) + 1;
}

std::string ProductData::StorageTypeName() const {
    // The enumerator's number is the key into the table, so the table must follow the enum; at()
    // throws when there is no entry. An empty text skips the localization lookup.
    const std::string key = storageTypeNames.at(static_cast<size_t>(storageType));
    return key.empty() ? std::string() : LocalizationManager::GetLocalizedString(key);
}

std::string ProductData::GetDestinationLabel() const {
    // None has no destination and gives an empty label. A storage type without a case of its own
    // ends in the exception below, so a new one needs a case here.
    switch (storageType) {
    case shopfloor::StorageType::Shelf:
        return LocalizationManager::GetLocalizedString("HINT_PLACE_ON_THE_SHELF");
    case shopfloor::StorageType::None:
        return {};
    case shopfloor::StorageType::CoffeeRobot:
        return LocalizationManager::GetLocalizedString("HINT_PLACE_ON_THE_COFFEE_ROBOT");
    case shopfloor::StorageType::Fridge:
        return LocalizationManager::GetLocalizedString("HINT_PLACE_IN_THE_FRIDGE");
    case shopfloor::StorageType::ParkingMachine:
        return LocalizationManager::GetLocalizedString("HINT_PLACE_IN_THE_PARKING_MACHINE");
    }
    throw std::logic_error("GetDestinationLabel: storage type " + std::to_string(static_cast<int>(storageType)) +
                           " not implemented");
}

// Copies the listed members one by one. Those not listed, such as marketMargin, affordableFactor
// and productLicense, keep this product's own values, and a member added to the class is copied
// only if it is added here.
void ProductData::CopyFromProductData(const ProductData& other) {
    productId = other.productId;
    cardboxPrefab = other.cardboxPrefab;
    productPrefabName = other.productPrefabName;
    spritePathName = other.spritePathName;
    unitPrice = other.unitPrice;
    boxNumber = other.boxNumber;
    productNameLocalizationKey = other.productNameLocalizationKey;
    shelfPlacingType = other.shelfPlacingType;
    marketPrice = other.marketPrice;
    storageType = other.storageType;
    jumpHeight = other.jumpHeight;
    premiumPriceFactor = other.premiumPriceFactor;
    premiumCountFactor = other.premiumCountFactor;
}

// Involves no chance: it tries factors upward from 0.5 in steps of 0.01 and keeps the first whose
// premium at the highest market price equals the target. If none matches, premiumPriceFactor stays
// as it was.
void ProductData::RandomPremiumFactor(int targetMaxPremiumValue) {
    const float highest = (1.0f + marketMargin) * marketPrice;
    for (float a = 0.5f; a < 1.5f; a += 0.01f) {
        // The same formula as GetPremiumValue(a, highest), so the two must change together. With
        // marketPrice 10, marketMargin 0.5 and premiumCountFactor 0.5, highest is 15: target 11
        // matches at 0.5, target 10 one step later, and 20 never. At high market prices one step
        // can move the premium by more than 1 and pass over a target.
        if (static_cast<int>(premiumCountFactor * ((highest - a * marketPrice) * 2.0f)) + 1 == targetMaxPremiumValue) {
            premiumPriceFactor = a;
            return;
        }
    }
}

} // namespace shopfloor
