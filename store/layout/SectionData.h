#pragma once
#include <string>

#include "core/catalogue/IBuyable.h"
#include "engine/content/DataAsset.h"

namespace shopfloor {

// One buyable section of the store. Section k is owned once k + 1 sections are bought.
class SectionData : public engine::DataAsset, public IBuyable {
public:
    // 0-based order of the section.
    int sectionId = 0;
    float price = 750.0f;
    int requiredStoreLevel = 5;

    int SectionId() const { return sectionId; }
    float Price() const { return price; }
    int RequiredStoreLevel() const { return requiredStoreLevel; }

    // Owned already.
    bool IsUnlocked() const;
    bool HasEnoughLevel() const;
    // Every earlier section is owned.
    bool HasEnoughSection() const;
    bool IsAvailable() const;
    float GetPrice() const override { return price; }
    // "UI_SECTION" localized, a blank and the section number from 1.
    std::string GetName() const override;
};

} // namespace shopfloor
