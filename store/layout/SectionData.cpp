/*
 * Answers whether a store section is owned or can be bought, by comparing its authored values with
 * the progress held in DataSaver. Nothing is cached, so each query reads the current counts.
 */
#include "store/layout/SectionData.h"

#include "core/LocalizationManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<SectionData>("SectionData")
                              .Field("sectionId", &SectionData::sectionId)
                              .Field("price", &SectionData::price)
                              .Field("requiredStoreLevel", &SectionData::requiredStoreLevel);

// The saved number of bought sections; 0 (logged) without a save system.
int BoughtSections(const char* what) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error(std::string("SectionData ") + what + ": no DataSaver to read the bought sections");
        // With 0 no section counts as owned, yet section 0 still passes HasEnoughSection;
        // IsAvailable stays false because HasEnoughLevel also fails without a saver.
        return 0;
    }
    return saver->GetStoreEnlargements();
}
} // namespace

// With 2 sections bought, ids 0 and 1 are unlocked and id 2 is not.
bool SectionData::IsUnlocked() const { return sectionId < BoughtSections("IsUnlocked"); }

bool SectionData::HasEnoughLevel() const {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("SectionData HasEnoughLevel: no DataSaver to read the store level");
        return false;
    }
    return saver->GetStoreLevel() >= requiredStoreLevel;
}

// Equality passes here, unlike in IsUnlocked: with 2 bought, id 2 is the next one to buy. Owned
// sections pass too.
bool SectionData::HasEnoughSection() const { return BoughtSections("HasEnoughSection") >= sectionId; }

bool SectionData::IsAvailable() const { return HasEnoughLevel() && HasEnoughSection(); }

std::string SectionData::GetName() const {
    return LocalizationManager::GetLocalizedString("UI_SECTION") + " " + std::to_string(sectionId + 1);
}

} // namespace shopfloor
