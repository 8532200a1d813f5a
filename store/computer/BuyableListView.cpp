/*
 * Creates one entry object per item and later passes refreshes on to those entries. Init fills two
 * lists in step, the IUpdatable pointers and handles to their objects, and UpdateState uses each
 * handle to decide whether the pointer beside it can still be called.
 */
#include "store/computer/BuyableListView.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "store/computer/IUpdatable.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<BuyableListView>("BuyableListView")
                              .Field("ProductParent", &BuyableListView::ProductParent)
                              .Field("ProductEntryPrefab", &BuyableListView::ProductEntryPrefab)
                              .Field("ContentCotainer", &BuyableListView::ContentCotainer)
                              .Field("ResetScrollY", &BuyableListView::ResetScrollY)
                              .Method("UpdateState", &BuyableListView::UpdateState);
} // namespace

void BuyableListView::Init(const std::vector<IBuyable*>& items) {
    // Both lists are emptied before the early return, so after a failed Init UpdateState has no
    // entries to call.
    updatables.clear();
    updatableObjects_.clear();
    engine::ui::RectTransform* parent = ProductParent.Get();
    if (!parent || !ProductEntryPrefab) {
        engine::Log::Error("BuyableListView '" + gameObject()->name + "': no ProductParent or ProductEntryPrefab for the entries");
        return;
    }
    for (IBuyable* item : items) {
        engine::GameObject* go = engine::Instantiate(ProductEntryPrefab, parent->transform());
        if (!go) {
            // An item whose entry could not be created is skipped, so positions in updatables need
            // not match positions in items.
            continue;
        }
        if (IUpdatable* updatable = go->GetComponent<IUpdatable>()) {
            updatable->Init(item);
            updatables.push_back(updatable);
            updatableObjects_.emplace_back(go);
        }
    }
}

void BuyableListView::UpdateState() {
    for (size_t i = 0; i < updatables.size() && i < updatableObjects_.size(); ++i) {
        // The pointer alone would dangle once its object is destroyed, so the handle is tested
        // before the call.
        if (updatableObjects_[i]) {
            updatables[i]->UpdateState();
        }
    }
    if (ResetScrollY) {
        if (engine::ui::RectTransform* content = ContentCotainer.Get()) {
            content->anchoredPosition.y = 0.0f;
        }
    }
}

} // namespace shopfloor
