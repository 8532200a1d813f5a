/*
 * Fills in a product's details and shows whether it is locked. ShowLocked is the wider step: it
 * runs UpdateCurrentProductData for the texts and background, then switches the locked objects,
 * names the licence needed, and tints the name and picture. Both methods cast currentProduct to
 * ProductData and leave out the parts that need it when the product is of another kind.
 */
#include "store/computer/ProductEntry.h"

#include <string>

#include "core/LocalizationManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<ProductEntry>("ProductEntry")
                              .Base<BaseProductEntry>()
                              .Field("ProductProducer", &ProductEntry::ProductProducer)
                              .Field("Display", &ProductEntry::Display)
                              .Field("BoxAmount", &ProductEntry::BoxAmount)
                              .Field("Background", &ProductEntry::Background)
                              .Field("LockedObjects", &ProductEntry::LockedObjects)
                              .Field("LockedInfo", &ProductEntry::LockedInfo);

constexpr engine::Color lockedTint{0.75f, 0.75f, 0.75f, 1.0f};

} // namespace

void ProductEntry::UpdateCurrentProductData() {
    // The base part runs for any product; the lines after the cast need ProductData.
    BaseProductEntry::UpdateCurrentProductData();
    const auto* product = dynamic_cast<const ProductData*>(currentProduct);
    if (!product) {
        return;
    }
    if (engine::ui::Text* text = ProductProducer.Get()) {
        text->SetText(product->ProductProducerName());
    }
    if (engine::ui::Text* text = Display.Get()) {
        text->SetText(product->StorageTypeName());
    }
    if (engine::ui::Text* text = BoxAmount.Get()) {
        text->SetText(std::to_string(product->boxNumber));
    }
    if (engine::ui::Image* image = Background.Get()) {
        image->color = product->UiEntryBackgroundColor;
    }
}

void ProductEntry::ShowLocked(bool locked) {
    // Also when locked: a locked product still shows what it is and costs.
    UpdateCurrentProductData();
    // Set in both directions, so an entry shown as locked before loses these objects once it is
    // unlocked.
    for (const auto& object : LockedObjects) {
        if (engine::GameObject* go = object.Get()) {
            go->SetActive(locked);
        }
    }
    const auto* product = dynamic_cast<const ProductData*>(currentProduct);
    const ProductLicenseData* license = product ? product->ProductLicense() : nullptr;
    if (locked && license) {
        if (engine::ui::Text* text = LockedInfo.Get()) {
            // The licence chooses the wording through its own localization key. Its id is shown
            // one higher than stored: LicenseId 2 reads as 3.
            text->SetText(LocalizationManager::GetLocalizedString(license->GetRequiredLicenseLocalizationKey()) + " " +
                          std::to_string(license->LicenseId() + 1));
        }
    }
    // White has to be set again on unlock, or the grey of the locked state would remain. Unlike
    // the licence text, the tint needs no ProductData.
    const engine::Color tint = locked ? lockedTint : engine::ui::Colors::white;
    if (engine::ui::Text* text = ProductName.Get()) {
        text->color = tint;
    }
    if (engine::ui::Image* image = ProductImage.Get()) {
        image->color = tint;
    }
}

} // namespace shopfloor
