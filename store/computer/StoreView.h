#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Template;
}
namespace engine::ui {
class RectTransform;
}

namespace shopfloor {

class BaseProductEntry;
class CartControll;
class GeneralProduct;
class StoreCart;

// A catalogue grid of the computer: one entry per item under ProductParent, laid out in
// columnCount columns inside the scrolled ContentCotainer.
class StoreView : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::RectTransform> ContentCotainer;
    engine::Handle<engine::ui::RectTransform> ProductParent;
    engine::Template* ProductEntryPrefab = nullptr;
    float entryHeight = 424.0f;
    int columnCount = 3;
    float padding = 80.0f;
    float spacing = 25.0f;
    float extraHeight = 0.0f;

    // Scrolls to the top.
    virtual void Refresh();
    // One entry per product, appended; the content height then fits every entry the grid holds.
    virtual void PopulateWithProducts(const std::vector<GeneralProduct*>& products);
    // Updates the entries showing any of the products.
    virtual void RefreshProductStates(const std::vector<GeneralProduct*>& products);
    // Updates every entry.
    virtual void RefreshProductStates();
    // The grid's height for that many entries: padding, the rows and the gaps between them.
    virtual float CalculateHeight(int number, int columns);

    // The entries under ProductParent, in order.
    std::vector<BaseProductEntry*> Entries() const;
};

// The grid of orderable items with the cart footer below it.
class ProductStoreView : public StoreView {
public:
    engine::Handle<CartControll> Cart;

    // Scrolls to the top, starts an empty cart and shows it in the footer.
    void Refresh() override;
    // The footer shows the cart's box count and total price.
    void UpdateCartValue(const StoreCart& cart);
};

// A grid of licences, bought outright.
class LicenceStoreView : public StoreView {};

} // namespace shopfloor
