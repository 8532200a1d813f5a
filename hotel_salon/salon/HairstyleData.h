#pragma once
#include <string>

#include "core/catalogue/GeneralProduct.h"

namespace shopfloor::salon {

class HairstyleLicenseData;

// The tool that cuts a hairstyle.
enum class HairstyleTool { Clipper = 0, Scissors = 1 };

// A hairstyle of the salon: a catalogue product whose player price is saved under its id.
class HairstyleData : public GeneralProduct {
public:
    bool isFemale = false;
    HairstyleTool hairstyleTool = HairstyleTool::Clipper;
    bool canBeInitial = false;
    // Only these may be a wanted result and are offered for sale.
    bool canBeFinal = false;
    std::string nameLocalizationKey;
    // Also the player's price while none is saved.
    float marketPrice = 2.99f;
    float marketMargin = 0.5f;
    float premiumCountFactor = 1.0f;
    // Prices up to this multiple of the market price cost no premium.
    float premiumPriceFactor = 1.01f;
    // Set by the salon manager's start-up.
    HairstyleLicenseData* License = nullptr;

    bool IsFemale() const { return isFemale; }
    HairstyleTool GetHairstyleTool() const { return hairstyleTool; }
    bool CanBeInitial() const { return canBeInitial; }
    bool CanBeFinal() const { return canBeFinal; }
    float MarketPrice() const { return marketPrice; }
    float PremiumPriceFactor() const { return premiumPriceFactor; }
    float PremiumCountFactor() const { return premiumCountFactor; }
    float MaxValue() const { return (1.0f + marketMargin) * marketPrice; }

    // The key; callers localize it.
    std::string GetName() const override { return nameLocalizationKey; }
    // The licence's state, or unlocked without a licence.
    bool IsUnlocked() const override;

    // The saved price, or the market price while none (or 0) is saved.
    virtual float MyStorePrice() const;
    // Saved at once.
    virtual void SetMyStorePrice(float value);

    int GetPremiumValue(float factor, float value) const;
    int GetPremiumValue(float value) const { return GetPremiumValue(premiumPriceFactor, value); }
    int MaxPremiumValue() const { return GetPremiumValue(MaxValue()); }
};

} // namespace shopfloor::salon
