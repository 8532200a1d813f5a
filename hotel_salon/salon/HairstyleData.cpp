/*
 * Registers the hairstyle asset and answers for its lock state, player price and premium. The lock
 * state is passed on to the licence, the price lives in the saved game under the product id, and
 * the premium is computed from the market price.
 */
#include "hotel_salon/salon/HairstyleData.h"

#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "hotel_salon/salon/HairstyleLicenseData.h"

namespace shopfloor::salon {

namespace {
const bool tools = engine::RegisterEnum<HairstyleTool>("HairstyleTool", {{"Clipper", HairstyleTool::Clipper},
                                                                         {"Scissors", HairstyleTool::Scissors}});
const auto registration = engine::RegisterDataAsset<HairstyleData>("HairstyleData")
                              .Base<GeneralProduct>()
                              .Field("isFemale", &HairstyleData::isFemale)
                              .Field("hairstyleTool", &HairstyleData::hairstyleTool)
                              .Field("canBeInitial", &HairstyleData::canBeInitial)
                              .Field("canBeFinal", &HairstyleData::canBeFinal)
                              .Field("nameLocalizationKey", &HairstyleData::nameLocalizationKey)
                              .Field("marketPrice", &HairstyleData::marketPrice)
                              .Field("marketMargin", &HairstyleData::marketMargin)
                              .Field("premiumCountFactor", &HairstyleData::premiumCountFactor)
                              .Field("premiumPriceFactor", &HairstyleData::premiumPriceFactor);
} // namespace

// License stays null until the salon manager's Init sets it; up to then the base product answers.
bool HairstyleData::IsUnlocked() const { return License ? License->IsUnlocked() : GeneralProduct::IsUnlocked(); }

float HairstyleData::MyStorePrice() const {
    DataSaver* saver = DataSaver::Instance();
    // A missing saved game reads as 0, the same as no saved price, so both lead to the market
    // price.
    const float saved = saver ? saver->GetHairstylePrice(productId) : 0.0f;
    return saved == 0.0f ? marketPrice : saved;
}

void HairstyleData::SetMyStorePrice(float value) {
    if (DataSaver* saver = DataSaver::Instance()) {
        saver->SetHairstylePrice(productId, value);
    } else {
        engine::Log::Error("Hairstyle " + std::to_string(productId) + ": no saved game to keep its price in");
    }
}

int HairstyleData::GetPremiumValue(float factor, float value) const {
    // The cast cuts off the fraction before 1 is added. With a market price of 10, a factor of
    // 1.01 and a count factor of 1, a value of 12.30 is 2.20 over the limit: doubled 4.4, cut to
    // 4, result 5.
    return static_cast<int>((value - marketPrice * factor) * 2.0f * premiumCountFactor) + 1;
}

} // namespace shopfloor::salon
