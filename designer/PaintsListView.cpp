#include "designer/PaintsListView.h"

#include "designer/PaintEntryUI.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<PaintsListView>("PaintsListView")
                              .Field("ProductParent", &PaintsListView::ProductParent)
                              .Field("ProductEntryPrefab", &PaintsListView::ProductEntryPrefab)
                              .Field("ContentCotainer", &PaintsListView::ContentCotainer)
                              .Field("ResetScrollY", &PaintsListView::ResetScrollY);
} // namespace

void PaintsListView::Init(const std::vector<DesignerColorData*>& colors) {
    paintsList.clear();
    engine::ui::RectTransform* parent = ProductParent.Get();
    if (!parent || !ProductEntryPrefab) {
        engine::Log::Error("PaintsListView '" + gameObject()->name + "': no ProductParent or ProductEntryPrefab for the entries");
        return;
    }
    for (DesignerColorData* color : colors) {
        engine::GameObject* go = engine::Instantiate(ProductEntryPrefab, parent->transform());
        PaintEntryUI* entry = go ? go->GetComponent<PaintEntryUI>() : nullptr;
        if (!entry) {
            continue;
        }
        entry->Init(color);
        paintsList.emplace_back(entry);
    }
}

} // namespace shopfloor
