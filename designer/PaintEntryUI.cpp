/*
 * Supplies the paint-specific pieces for the shared entry template, which takes this class as its
 * argument and reaches its private members as a friend. They tell whether a paint is the manager's
 * current one, which licence event concerns it and how its price is shown.
 */
#include "designer/PaintEntryUI.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<PaintEntryUI>("PaintEntryUI")
                              .Field("ProductName", &PaintEntryUI::ProductName)
                              .Field("Image", &PaintEntryUI::Image)
                              .Field("RequiredLicenseText", &PaintEntryUI::RequiredLicenseText)
                              .Field("Button", &PaintEntryUI::Button)
                              .Field("SelectedText", &PaintEntryUI::SelectedText)
                              .Field("UsePriceLabel", &PaintEntryUI::UsePriceLabel)
                              .Field("UsePriceValueLabel", &PaintEntryUI::UsePriceValueLabel)
                              .Method("OnClick", &PaintEntryUI::OnClick);
} // namespace

// Compares record addresses, so an equal colour in another record does not count as chosen.
bool PaintEntryUI::IsChosen(const DesignerJobManager& manager, const DesignerColorData* data) { return manager.WallPaintingColor() == data; }

engine::Event<DesignerWallPaintsLicenseData*>& PaintEntryUI::LicenseBought(DesignerJobManager& manager) {
    return manager.OnNewWallPaintsLicenseBought;
}

// Reads colorData without a check, so the entry must have its paint before this runs.
void PaintEntryUI::ShowPrice() {
    if (UsePriceLabel) {
        UsePriceLabel->SetText(LocalizationManager::GetLocalizedString("UI_USE_PRICE") + ":");
    }
    if (UsePriceValueLabel) {
        UsePriceValueLabel->SetText(FloatText(colorData->GetPrice()) + " <sprite=0>");
    }
}

// Leave is called here and again from the destructor, so it has to tolerate a second run.
void PaintEntryUI::OnDestroy() { Leave(); }

PaintEntryUI::~PaintEntryUI() { Leave(); }

} // namespace shopfloor
