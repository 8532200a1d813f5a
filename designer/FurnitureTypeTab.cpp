/*
 * Draws one filter tab and reports clicks on it. Init stores the type, the click action and the
 * selected state, draws the tab and starts listening for language changes; Render can then be
 * repeated from that state at will. A click only calls the action, and the owner answers with
 * SetSelectedAndRender, so the tab does not light itself. Leave undoes the listening.
 */
#include "designer/FurnitureTypeTab.h"

#include <utility>

#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<FurnitureTypeTab>("FurnitureTypeTab")
                              .Field("text", &FurnitureTypeTab::text)
                              .Field("background", &FurnitureTypeTab::background)
                              .Field("selectedTextColor", &FurnitureTypeTab::selectedTextColor)
                              .Field("notSelectedTextColor", &FurnitureTypeTab::notSelectedTextColor)
                              .Field("selectedBackgroundColor", &FurnitureTypeTab::selectedBackgroundColor)
                              .Field("notSelectedBackgroundColor", &FurnitureTypeTab::notSelectedBackgroundColor)
                              .Method("OnClick", &FurnitureTypeTab::OnClick);

// These names become part of localization keys, so changing one changes the key that is looked up.
// A new enum value needs a case here, or its key ends after the prefix.
const char* TypeName(DesignerJobFurnitureTypes type) {
    switch (type) {
    case DesignerJobFurnitureTypes::Misc: return "Misc";
    case DesignerJobFurnitureTypes::Picture: return "Picture";
    case DesignerJobFurnitureTypes::Plant: return "Plant";
    case DesignerJobFurnitureTypes::Carpet: return "Carpet";
    case DesignerJobFurnitureTypes::Table: return "Table";
    case DesignerJobFurnitureTypes::Fridge: return "Fridge";
    case DesignerJobFurnitureTypes::Couch: return "Couch";
    case DesignerJobFurnitureTypes::TV: return "TV";
    case DesignerJobFurnitureTypes::Sidetable: return "Sidetable";
    case DesignerJobFurnitureTypes::Vase: return "Vase";
    case DesignerJobFurnitureTypes::Cabinet: return "Cabinet";
    case DesignerJobFurnitureTypes::Chandelier: return "Chandelier";
    case DesignerJobFurnitureTypes::Shelf: return "Shelf";
    case DesignerJobFurnitureTypes::CoffeeTable: return "CoffeeTable";
    case DesignerJobFurnitureTypes::Chair: return "Chair";
    case DesignerJobFurnitureTypes::Bed: return "Bed";
    case DesignerJobFurnitureTypes::Bedstool: return "Bedstool";
    }
    return "";
}
} // namespace

std::string FurnitureTypeTab::LocalizationKeyFor(std::optional<DesignerJobFurnitureTypes> type) {
    // Couch gives FURNITURE_TYPE_Couch and an empty type gives UI_ALL. FurnitureListView also
    // builds the tab's object name from this key.
    return type ? std::string("FURNITURE_TYPE_") + TypeName(*type) : std::string("UI_ALL");
}

void FurnitureTypeTab::Init(std::optional<DesignerJobFurnitureTypes> type, std::function<void(FurnitureTypeTab*)> action, bool isSelected) {
    FurnitureType = type;
    onClick = std::move(action);
    selected = isSelected;
    Render();
    // Subscribes once only: a second Init changes the type, action and look but adds no second
    // listener. The listener holds a bare this, so it must be removed before the tab is gone.
    if (!localization_) {
        localization_ = &engine::Localization::Current();
        localizationLife_ = localization_->LifeToken();
        localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { Render(); });
    }
}

void FurnitureTypeTab::Render() {
    if (text) {
        text->SetText(LocalizationManager::GetLocalizedString(LocalizationKeyFor(FurnitureType)));
        text->color = selected ? selectedTextColor : notSelectedTextColor;
    }
    if (background) {
        background->color = selected ? selectedBackgroundColor : notSelectedBackgroundColor;
    }
}

void FurnitureTypeTab::SetSelectedAndRender(bool isSelected) {
    // Does not call onClick, so the list can switch tabs from inside a click without setting off
    // another one.
    selected = isSelected;
    Render();
}

void FurnitureTypeTab::OnClick() {
    if (onClick) {
        onClick(this);
    }
}

void FurnitureTypeTab::Leave() {
    // The localization object may go before the tab does; the expired token tells so, and the
    // stored pointer is then not touched.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    // Clearing the pointer makes a second Leave harmless and lets a later Init subscribe again.
    localization_ = nullptr;
    onClick = nullptr;
}

void FurnitureTypeTab::OnDestroy() { Leave(); }

// Covers a tab destroyed without OnDestroy; after a normal OnDestroy this call finds nothing left
// to remove.
FurnitureTypeTab::~FurnitureTypeTab() { Leave(); }

} // namespace shopfloor
