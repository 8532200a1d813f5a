#pragma once
#include <optional>
#include <vector>

#include "designer/DesignerJobTypes.h"
#include "engine/core/GameObject.h"

namespace engine {
class Template;
}
namespace engine::ui {
class RectTransform;
}

namespace shopfloor {

class DesignFurnitureEntryUI;
class FurnitureData;
class FurnitureTypeTab;

// The furniture page of the computer's designing tab: one entry per piece and a filter tab per
// furniture type of the designer-job manager's substitute groups, plus the all-types tab.
class FurnitureListView : public engine::Behaviour {
public:
    engine::Handle<engine::ui::RectTransform> ProductParent;
    engine::Template* ProductEntryPrefab = nullptr;
    // Authored; the list does not read them.
    engine::Handle<engine::ui::RectTransform> ContentCotainer;
    bool ResetScrollY = false;
    engine::Handle<engine::ui::RectTransform> FurnitureTabsParent;
    engine::Template* FurnitureTabPrefab = nullptr;

    std::vector<engine::Handle<DesignFurnitureEntryUI>> list;
    // Stays empty: the tabs live under FurnitureTabsParent.
    std::vector<engine::Handle<FurnitureTypeTab>> tabs;
    engine::Handle<FurnitureTypeTab> selectedTab;

    void Init(const std::vector<FurnitureData*>& furniture);
    // Null when the template gives no tab.
    FurnitureTypeTab* SpawnFurnitureTab(std::optional<DesignerJobFurnitureTypes> type, bool selected);
    void OnTabClick(FurnitureTypeTab* tab);
    void FilterEntries(std::optional<DesignerJobFurnitureTypes> type);

    // The tabs made by Init, in order (the all-types tab first).
    const std::vector<engine::Handle<FurnitureTypeTab>>& SpawnedTabs() const { return spawnedTabs_; }

private:
    std::vector<engine::Handle<FurnitureTypeTab>> spawnedTabs_;
};

} // namespace shopfloor
