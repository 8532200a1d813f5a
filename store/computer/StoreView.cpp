/*
 * Fills a scrolled grid with one entry per product, sizes the scrolled content to fit, and passes
 * state updates on to the entries. The children of ProductParent are the only record of what the
 * grid holds: Entries reads them afresh for each refresh and each height calculation, so there is
 * no separate list to keep in step. The product grid adds a cart footer, which its Refresh resets
 * together with the scroll position.
 */
#include "store/computer/StoreView.h"

#include "core/catalogue/ProductManager.h"
#include "core/catalogue/StoreCart.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "store/computer/BaseProductEntry.h"
#include "store/computer/CartControll.h"

namespace shopfloor {

namespace {

const auto storeViewRegistration = engine::RegisterComponent<StoreView>("StoreView")
                                       .Field("ContentCotainer", &StoreView::ContentCotainer)
                                       .Field("ProductParent", &StoreView::ProductParent)
                                       .Field("ProductEntryPrefab", &StoreView::ProductEntryPrefab)
                                       .Field("entryHeight", &StoreView::entryHeight)
                                       .Field("columnCount", &StoreView::columnCount)
                                       .Field("padding", &StoreView::padding)
                                       .Field("spacing", &StoreView::spacing)
                                       .Field("extraHeight", &StoreView::extraHeight);
// Registers only the field this class adds; the grid fields come through the StoreView base
// registration, which the licence grid below relies on entirely.
const auto productViewRegistration = engine::RegisterComponent<ProductStoreView>("ProductStoreView")
                                         .Base<StoreView>()
                                         .Field("Cart", &ProductStoreView::Cart);
const auto licenceViewRegistration = engine::RegisterComponent<LicenceStoreView>("LicenceStoreView").Base<StoreView>();

} // namespace

void StoreView::Refresh() {
    if (engine::ui::RectTransform* content = ContentCotainer.Get()) {
        content->anchoredPosition.y = 0.0f;
    }
}

// Existing entries are kept, so calling this twice with the same products shows them twice.
// Without a parent or a prefab it logs an error and leaves the grid and its height untouched.
void StoreView::PopulateWithProducts(const std::vector<GeneralProduct*>& products) {
    engine::ui::RectTransform* parent = ProductParent.Get();
    if (!parent) {
        engine::Log::Error("StoreView '" + gameObject()->name + "': no ProductParent to put the entries in");
        return;
    }
    if (!ProductEntryPrefab) {
        engine::Log::Error("StoreView '" + gameObject()->name + "': no ProductEntryPrefab to make the entries from");
        return;
    }
    for (GeneralProduct* product : products) {
        engine::GameObject* go = engine::Instantiate(ProductEntryPrefab, parent->transform());
        BaseProductEntry* entry = go ? go->GetComponent<BaseProductEntry>() : nullptr;
        if (!entry) {
            engine::Log::Error("StoreView '" + gameObject()->name + "': the entry template has no BaseProductEntry");
            continue;
        }
        entry->Init(product);
    }
    // The height fits what the grid holds, so a second fill does not stack on the first.
    if (engine::ui::RectTransform* content = ContentCotainer.Get()) {
        // Counts the entries in the grid rather than the products passed in, which also leaves out
        // templates that had no BaseProductEntry.
        const float h = CalculateHeight(static_cast<int>(Entries().size()), columnCount);
        content->SetSizeWithCurrentAnchors(1, h + extraHeight);
    }
}

// Products are matched by pointer, not by content. The inner loop does not stop at the first
// match, so several entries showing one product are all updated.
void StoreView::RefreshProductStates(const std::vector<GeneralProduct*>& products) {
    const std::vector<BaseProductEntry*> entries = Entries();
    for (const GeneralProduct* product : products) {
        for (BaseProductEntry* entry : entries) {
            if (entry->CurrentProduct() == product) {
                entry->UpdateData();
            }
        }
    }
}

void StoreView::RefreshProductStates() {
    for (BaseProductEntry* entry : Entries()) {
        entry->UpdateData();
    }
}

float StoreView::CalculateHeight(int number, int columns) {
    // Guards the division below against zero columns. It also keeps an empty grid at plain
    // padding, since zero rows would otherwise subtract one spacing.
    if (columns <= 0 || number <= 0) {
        return padding;
    }
    // Rounds up so a partly filled last row gets its full height. With the default sizes, 7
    // entries in 3 columns make 3 rows: 80 + 3 * 424 + 2 * 25 = 1402. The caller adds extraHeight
    // on top.
    const int rows = number / columns + (number % columns != 0 ? 1 : 0);
    return padding + entryHeight * static_cast<float>(rows) + spacing * static_cast<float>(rows - 1);
}

std::vector<BaseProductEntry*> StoreView::Entries() const {
    std::vector<BaseProductEntry*> entries;
    const engine::ui::RectTransform* parent = ProductParent.Get();
    if (!parent) {
        return entries;
    }
    const engine::Transform* t = parent->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        const engine::GameObject* child = t->GetChild(i)->gameObject();
        // A child being destroyed can still be listed under the parent; counting it would make the
        // content too tall and send updates to a dying entry.
        if (child->IsDestroying()) {
            continue;
        }
        if (BaseProductEntry* entry = child->GetComponent<BaseProductEntry>()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// This is more than a redraw, because it restarts the cart. To update entries without touching the
// cart, use RefreshProductStates. With no ProductManager, only the scroll reset takes effect.
void ProductStoreView::Refresh() {
    StoreView::Refresh();
    ProductManager* manager = ProductManager::Instance();
    if (!manager) {
        engine::Log::Error("ProductStoreView '" + gameObject()->name + "': no ProductManager to start a cart");
        return;
    }
    // The cart has to be started before it is read, so that the footer shows the new cart's count
    // and price instead of the previous ones.
    manager->InitCart();
    if (const StoreCart* cart = manager->GetStoreCart()) {
        UpdateCartValue(*cart);
    }
}

void ProductStoreView::UpdateCartValue(const StoreCart& cart) {
    if (CartControll* footer = Cart.Get()) {
        footer->UpdateContent(cart.GetProductsCount(), cart.GetPrice());
    }
}

} // namespace shopfloor
