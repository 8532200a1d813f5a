/*
 * Adds a lock display, an income bonus and a watch on the store level to the base product entry.
 * Init subscribes to GameManager::StoreLevelChanged; when the level changes and the piece counts
 * as unlocked, the handler runs ShowLocked(false). OnDestroy and the destructor both unsubscribe,
 * and subscribed_ makes the second run do nothing.
 */
#include "store/computer/FurnitureEntry.h"

#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<FurnitureEntry>("FurnitureEntry")
                              .Base<BaseProductEntry>()
                              .Field("LockedObjects", &FurnitureEntry::LockedObjects)
                              .Field("LockedInfo", &FurnitureEntry::LockedInfo)
                              .Field("IncreaseProfitGroup", &FurnitureEntry::IncreaseProfitGroup)
                              .Field("IncreaseProfitValue", &FurnitureEntry::IncreaseProfitValue);

} // namespace

// Inside this class the member function hides the class of the same name, hence the qualified
// type. The cast also gives null for a null currentProduct.
FurnitureData* FurnitureEntry::FurnitureData() const { return dynamic_cast<shopfloor::FurnitureData*>(currentProduct); }

// An entry built under a page never shown gets no OnDestroy: its destructor drops the
// subscription too, or a later level change would reach a freed entry.
FurnitureEntry::~FurnitureEntry() { StopListeningToLevel(); }

void FurnitureEntry::OnDestroy() {
    StopListeningToLevel();
    BaseProductEntry::OnDestroy();
}

void FurnitureEntry::StopListeningToLevel() {
    if (subscribed_) {
        GameManager::StoreLevelChanged.Remove(this, &FurnitureEntry::OnStoreLevelChanged);
        subscribed_ = false;
    }
}

void FurnitureEntry::Init(GeneralProduct* product) {
    BaseProductEntry::Init(product);
    // Init can run again with another product; the flag keeps it at one subscription, matched by
    // one Remove.
    if (!subscribed_) {
        GameManager::StoreLevelChanged.Add(this, &FurnitureEntry::OnStoreLevelChanged);
        subscribed_ = true;
    }
}

void FurnitureEntry::OnStoreLevelChanged() {
    const shopfloor::FurnitureData* furniture = FurnitureData();
    // Only the change to unlocked is handled; a piece that is still locked keeps its display.
    if (furniture && furniture->IsUnlocked()) {
        ShowLocked(false);
    }
}

void FurnitureEntry::UpdatePrice() {
    BaseProductEntry::UpdatePrice();
    const shopfloor::FurnitureData* furniture = FurnitureData();
    const int bonus = furniture ? furniture->IncomeBonus : 0;
    if (engine::GameObject* group = IncreaseProfitGroup.Get()) {
        group->SetActive(bonus > 0);
    }
    // A bonus of 5 reads "+5%". At 0 the group was hidden above, so its old text can stay.
    if (bonus > 0) {
        if (engine::ui::Text* text = IncreaseProfitValue.Get()) {
            text->SetText("+" + std::to_string(bonus) + "%");
        }
    }
}

void FurnitureEntry::ShowLocked(bool locked) {
    UpdateCurrentProductData();
    for (const auto& object : LockedObjects) {
        if (engine::GameObject* go = object.Get()) {
            go->SetActive(locked);
        }
    }
    const shopfloor::FurnitureData* furniture = FurnitureData();
    if (locked && furniture) {
        if (engine::ui::Text* text = LockedInfo.Get()) {
            // The level is shown one higher than stored: a RequiredStoreLevel of 4 reads as 5.
            text->SetText(LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " " +
                          std::to_string(furniture->RequiredStoreLevel + 1));
        }
    }
}

} // namespace shopfloor
