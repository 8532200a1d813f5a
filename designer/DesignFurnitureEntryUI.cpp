/*
 * Shows one furniture piece in the designer shop and switches its button with the state of the
 * visit. Init binds the data, fills the texts and the picture and puts the entry in the static
 * list, which RefreshEntriesOnDesignerJobStatusChanged walks to set each button again. A click
 * raises a static event that carries the entry's data. Leave takes the entry off the list, from
 * OnDestroy as well as from the destructor.
 */
#include "designer/DesignFurnitureEntryUI.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignFurnitureEntryUI>("DesignFurnitureEntryUI")
                              .Field("ProductName", &DesignFurnitureEntryUI::ProductName)
                              .Field("Image", &DesignFurnitureEntryUI::Image)
                              .Field("Button", &DesignFurnitureEntryUI::Button)
                              .Field("SelectedText", &DesignFurnitureEntryUI::SelectedText)
                              .Field("PriceLabel", &DesignFurnitureEntryUI::PriceLabel)
                              .Field("PriceValueLabel", &DesignFurnitureEntryUI::PriceValueLabel)
                              .Method("OnClick", &DesignFurnitureEntryUI::OnClick);
} // namespace

void DesignFurnitureEntryUI::RefreshEntriesOnDesignerJobStatusChanged() {
    // The loop runs over a copy, so a change to the list while buttons are switched cannot break
    // the iteration. A handle that has gone empty by then is skipped.
    const auto live = entries;
    for (const auto& entry : live) {
        if (DesignFurnitureEntryUI* e = entry.Get()) {
            e->UpdateButtonActive();
        }
    }
}

void DesignFurnitureEntryUI::Init(shopfloor::FurnitureData* data) {
    FurnitureData = data;
    if (data) {
        naming_.Apply(*gameObject(), data->ProductId());
    }
    // Missing data does not stop the set-up: the entry keeps its name and its authored texts, but
    // is still listed and has its button set.
    if (!data) {
        engine::Log::Warning("DesignFurnitureEntryUI '" + gameObject()->name + "': no furniture to show");
    }
    UpdateData();
    // The list grows only when StartListening returns true, so an Init for which it returns false
    // adds no second handle.
    if (StartListening()) {
        entries.emplace_back(this);
    }
    UpdateButtonActive();
}

void DesignFurnitureEntryUI::UpdateData() {
    if (!FurnitureData) {
        return;
    }
    if (ProductName) {
        ProductName->SetText(LocalizationManager::GetLocalizedString(FurnitureData->GetName()));
    }
    if (Image) {
        Image->sprite = FurnitureData->ProductSprite();
    }
    if (PriceLabel) {
        PriceLabel->SetText(LocalizationManager::GetLocalizedString("UI_PRICE"));
    }
    if (PriceValueLabel) {
        PriceValueLabel->SetText(FloatText(FurnitureData->GetPrice()) + " <sprite=0>");
    }
}

void DesignFurnitureEntryUI::UpdateButtonActive() {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    if (engine::ui::Button* button = Button.Get()) {
        // Without a manager there is no visit to buy for, so the button is hidden.
        button->gameObject()->SetActive(manager && manager->whileDesigningHouse);
    }
}

void DesignFurnitureEntryUI::OnClick() { OnClickEvent.Raise(FurnitureData); }

void DesignFurnitureEntryUI::Leave() {
    StopListening();
    // Handles that are already empty go too. A second call finds nothing left to remove, so
    // OnDestroy followed by the destructor does no harm.
    std::erase_if(entries, [this](const engine::Handle<DesignFurnitureEntryUI>& e) { return !e || e.Get() == this; });
}

void DesignFurnitureEntryUI::OnDestroy() { Leave(); }

DesignFurnitureEntryUI::~DesignFurnitureEntryUI() { Leave(); }

} // namespace shopfloor
