#pragma once
#include <vector>

#include "designer/DesignerShopEntryUI.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

class FurnitureData;

// One furniture piece a house can be given: name, picture, price and the button that offers it
// for purchase during a visit. Its SelectedText is authored only; nothing writes it.
class DesignFurnitureEntryUI : public DesignerShopEntryUI {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> PriceLabel;
    engine::Handle<engine::ui::Text> PriceValueLabel;

    // ---- State ------------------------------------------------------------------------------
    shopfloor::FurnitureData* FurnitureData = nullptr;

    // Heard by the designer-job manager during a visit.
    static inline engine::Event<shopfloor::FurnitureData*> OnClickEvent;
    // Every live furniture entry, in the order they were initialised.
    static inline std::vector<engine::Handle<DesignFurnitureEntryUI>> entries;
    // UpdateButtonActive on every entry.
    static void RefreshEntriesOnDesignerJobStatusChanged();

    void Init(shopfloor::FurnitureData* data);
    void UpdateData() override;
    void UpdateButtonActive();
    void OnClick() override;

    ~DesignFurnitureEntryUI() override;
    void OnDestroy() override;

private:
    void Leave();
};

} // namespace shopfloor
