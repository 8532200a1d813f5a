/*
 * Builds the page's paint entries from a list of colours through the shared spawning helper and
 * keeps handles to them.
 */
#include "designer/PaintsListView.h"

#include "designer/DesignerListEntries.h"
#include "designer/PaintEntryUI.h"
#include "engine/content/Registration.h"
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
    // ProductParent and ProductEntryPrefab come from content, so they must be loaded before Init.
    // The result replaces the whole list, so handles from an earlier call are dropped, not added
    // to.
    paintsList = SpawnListEntries<PaintEntryUI>("PaintsListView '" + gameObject()->name + "'", ProductParent.Get(),
                                                ProductEntryPrefab, colors);
}

} // namespace shopfloor
