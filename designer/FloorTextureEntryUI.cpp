/*
 * Supplies the floor-texture side of DesignerMaterialEntryUI: which texture counts as chosen,
 * which licence event belongs to it and how its price is written. The base is a template over this
 * class and is its friend, so it can use these private members without virtual calls. The texture
 * itself sits in textureData, which MaterialField hands out.
 */
#include "designer/FloorTextureEntryUI.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<FloorTextureEntryUI>("FloorTextureEntryUI")
                              .Field("ProductName", &FloorTextureEntryUI::ProductName)
                              .Field("Image", &FloorTextureEntryUI::Image)
                              .Field("RequiredLicenseText", &FloorTextureEntryUI::RequiredLicenseText)
                              .Field("Button", &FloorTextureEntryUI::Button)
                              .Field("SelectedText", &FloorTextureEntryUI::SelectedText)
                              .Field("UsePriceLabel", &FloorTextureEntryUI::UsePriceLabel)
                              .Field("UsePriceValueLabel", &FloorTextureEntryUI::UsePriceValueLabel)
                              .Method("OnClick", &FloorTextureEntryUI::OnClick);
} // namespace

bool FloorTextureEntryUI::IsChosen(const DesignerJobManager& manager, const DesignerTextureData* data) {
    // Compares addresses, so two assets with equal contents are still different textures.
    return manager.FloorChangeTexture() == data;
}

engine::Event<DesignerFloorTextureLicenseData*>& FloorTextureEntryUI::LicenseBought(DesignerJobManager& manager) {
    // Returned by reference, so a listener is added to the manager's own event and not to a copy.
    return manager.OnNewFloorTextureLicenseBought;
}

void FloorTextureEntryUI::ShowPrice() {
    // One label carries the price here; UsePriceValueLabel keeps its authored text.
    if (UsePriceLabel) {
        // textureData is read without a check, so it must be set before the price is shown.
        UsePriceLabel->SetText(LocalizationManager::GetLocalizedString("UI_USE_PRICE") + ": " + FloatText(textureData->GetPrice()) +
                               " <sprite=0>");
    }
}

void FloorTextureEntryUI::OnDestroy() { Leave(); }

// Called here as well as in OnDestroy, while textureData still exists; it would be gone by the
// time the base destructor ran. Leave must therefore bear being called twice.
FloorTextureEntryUI::~FloorTextureEntryUI() { Leave(); }

} // namespace shopfloor
