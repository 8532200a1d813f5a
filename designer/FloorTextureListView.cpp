/*
 * Fills the floor textures page by spawning entries from one prefab under ProductParent and
 * keeping handles to them in texturesList. The textures come from the caller, and their order is
 * passed on unchanged.
 */
#include "designer/FloorTextureListView.h"

#include "designer/DesignerListEntries.h"
#include "designer/FloorTextureEntryUI.h"
#include "engine/content/Registration.h"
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
    // Needs a game object, whose name goes into the label passed along. A second call replaces the
    // whole list of handles instead of adding to it.
    texturesList = SpawnListEntries<FloorTextureEntryUI>("FloorTextureListView '" + gameObject()->name + "'",
                                                         ProductParent.Get(), ProductEntryPrefab, textures);
}

} // namespace shopfloor
