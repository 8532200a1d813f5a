#include "designer/FloorTextureListView.h"

#include "designer/FloorTextureEntryUI.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<FloorTextureListView>("FloorTextureListView")
                              .Field("ProductParent", &FloorTextureListView::ProductParent)
                              .Field("ProductEntryPrefab", &FloorTextureListView::ProductEntryPrefab)
                              .Field("ContentCotainer", &FloorTextureListView::ContentCotainer)
                              .Field("ResetScrollY", &FloorTextureListView::ResetScrollY);
} // namespace

void FloorTextureListView::Init(const std::vector<DesignerTextureData*>& textures) {
    texturesList.clear();
    engine::ui::RectTransform* parent = ProductParent.Get();
    if (!parent || !ProductEntryPrefab) {
        engine::Log::Error("FloorTextureListView '" + gameObject()->name + "': no ProductParent or ProductEntryPrefab for the entries");
        return;
    }
    for (DesignerTextureData* texture : textures) {
        engine::GameObject* go = engine::Instantiate(ProductEntryPrefab, parent->transform());
        FloorTextureEntryUI* entry = go ? go->GetComponent<FloorTextureEntryUI>() : nullptr;
        if (!entry) {
            continue;
        }
        entry->Init(texture);
        texturesList.emplace_back(entry);
    }
}

} // namespace shopfloor
