/*
 * Builds the furniture page and filters it by type. Init spawns the entries, then the tabs, and
 * then applies the filter of the selected tab; later clicks come back through OnTabClick, which
 * moves the selection and filters again. Filtering only switches entry objects on and off, so
 * changing tabs creates and destroys nothing. selectedTab is the shared state that says which tab
 * is lit.
 */
#include "designer/FurnitureListView.h"

#include <algorithm>

#include "core/catalogue/FurnitureData.h"
#include "designer/DesignFurnitureEntryUI.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerListEntries.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "designer/FurnitureTypeTab.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<FurnitureListView>("FurnitureListView")
                              .Field("ProductParent", &FurnitureListView::ProductParent)
                              .Field("ProductEntryPrefab", &FurnitureListView::ProductEntryPrefab)
                              .Field("ContentCotainer", &FurnitureListView::ContentCotainer)
                              .Field("ResetScrollY", &FurnitureListView::ResetScrollY)
                              .Field("FurnitureTabsParent", &FurnitureListView::FurnitureTabsParent)
                              .Field("FurnitureTabPrefab", &FurnitureListView::FurnitureTabPrefab);

bool IsOfType(const FurnitureData* data, DesignerJobFurnitureTypes type) {
    // A product without a substitute group matches no type, so it appears only under the all-types
    // tab. The group link must be in place before filtering.
    return data && data->furnitureSubstituteGroup && data->furnitureSubstituteGroup->FurnitureType == type;
}
} // namespace

void FurnitureListView::Init(const std::vector<FurnitureData*>& furniture) {
    list = SpawnListEntries<DesignFurnitureEntryUI>("FurnitureListView '" + gameObject()->name + "'", ProductParent.Get(),
                                                    ProductEntryPrefab, furniture);

    // An empty type stands for all types. This tab is made first and selected, so the page opens
    // unfiltered.
    SpawnFurnitureTab(std::nullopt, true);
    // One tab per type: two groups of one type would give two tabs filtering alike.
    std::vector<DesignerJobFurnitureTypes> seen;
    if (const DesignerJobManager* manager = DesignerJobManager::Instance()) {
        for (const FurnitureSubstituteGroup* group : manager->FurnitureSubstituteGroups()) {
            // Groups of type Table, Bed and Table give the tabs all, Table and Bed: the second
            // Table is found in seen and skipped. The search is linear, which is enough for a
            // short list of types.
            if (!group || std::find(seen.begin(), seen.end(), group->FurnitureType) != seen.end()) {
                continue;
            }
            seen.push_back(group->FurnitureType);
            SpawnFurnitureTab(group->FurnitureType, false);
        }
    } else {
        engine::Log::Warning("FurnitureListView '" + gameObject()->name + "': no DesignerJobManager; only the all-types tab");
    }
    // If the first tab could not be made, selectedTab is empty here and the filter falls back to
    // showing all entries.
    FilterEntries(selectedTab ? selectedTab->FurnitureType : std::nullopt);
}

FurnitureTypeTab* FurnitureListView::SpawnFurnitureTab(std::optional<DesignerJobFurnitureTypes> type, bool selected) {
    engine::ui::RectTransform* parent = FurnitureTabsParent.Get();
    if (!parent || !FurnitureTabPrefab) {
        engine::Log::Error("FurnitureListView '" + gameObject()->name + "': no FurnitureTabsParent or FurnitureTabPrefab for the tabs");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(FurnitureTabPrefab, parent->transform());
    FurnitureTypeTab* tab = go ? go->GetComponent<FurnitureTypeTab>() : nullptr;
    if (!tab) {
        engine::Log::Error("FurnitureListView '" + gameObject()->name + "': the tab template has no FurnitureTypeTab");
        return nullptr;
    }
    // Named after its label key, so a script can tap it.
    go->name = "FurnitureTypeTab_" + FurnitureTypeTab::LocalizationKeyFor(type);
    // A tab may outlive the list (its parent is authored apart): the click checks the list is there.
    tab->Init(type, [view = engine::Handle<FurnitureListView>(this)](FurnitureTypeTab* clicked) {
        if (FurnitureListView* list = view.Get()) {
            list->OnTabClick(clicked);
        }
    }, selected);
    // Only records the new tab; it does not unlight an earlier one, so a caller should pass true
    // for one tab only. OnTabClick is the way to move the selection.
    if (selected) {
        selectedTab.Reset(tab);
    }
    spawnedTabs_.emplace_back(tab);
    return tab;
}

void FurnitureListView::OnTabClick(FurnitureTypeTab* tab) {
    // A click on the tab already selected changes nothing, so the filter is not run again.
    if (!tab || selectedTab.Get() == tab) {
        return;
    }
    // The old tab is redrawn before selectedTab moves on, since afterwards its handle would be
    // lost and it would stay lit.
    if (FurnitureTypeTab* old = selectedTab.Get()) {
        old->SetSelectedAndRender(false);
    }
    selectedTab.Reset(tab);
    tab->SetSelectedAndRender(true);
    FilterEntries(tab->FurnitureType);
}

void FurnitureListView::FilterEntries(std::optional<DesignerJobFurnitureTypes> type) {
    for (const auto& handle : list) {
        DesignFurnitureEntryUI* entry = handle.Get();
        if (!entry) {
            continue;
        }
        // The test for an empty type comes first, so *type is read only when there is a value.
        entry->gameObject()->SetActive(!type || IsOfType(entry->FurnitureData, *type));
    }
}

} // namespace shopfloor
