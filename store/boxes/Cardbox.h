#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "store/boxes/CardboxGeneral.h"

namespace shopfloor {

class ProductData;
class Shelf;
class ShopProduct;

// A box of store products standing in its spots; stocks shelves one product at a time.
class Cardbox : public CardboxGeneral {
public:
    static constexpr float HideProductsDelay = 0.5f;
    // Above this world height a box adds no extra jump to the products it puts on shelves.
    static constexpr float JumpReferenceHeight = 1.2f;

    // ---- Authored ---------------------------------------------------------------------------
    // Each product takes its own spot's rotation instead of the first spot's.
    bool productUseSpotRotation = false;
    // Products are hidden while the box is closed.
    bool changeProductsActiveOnOpenClose = true;

    // ---- State ------------------------------------------------------------------------------
    // The products in the box, in spot order.
    std::vector<engine::Handle<ShopProduct>> products;
    ProductData* prod = nullptr;
    // The pending hide after closing.
    engine::RoutineHandle openCloseRoutine;

    void Init(GeneralProduct* pd, int number, bool persistent) override;
    GeneralProduct* GetProductData() override;
    int GetProductsNumber() override;
    bool HasProducts() override;
    void Open() override;
    void Close() override;
    bool CanMoveToWarehouse() override;

    std::optional<std::string> GetInfo(InteractionSystem* source) override;
    ActionList GetAvailableActions(InteractionSystem* source) override;
    std::optional<std::string> GetCanPlaceInfo(Shelf* shelf) override;
    ShopProduct* PlaceItem(Shelf* shelf) override;

    int GetSpotsNumber() const;
    // The spots a box template's cardbox has, read from its file; none when the template holds
    // no Cardbox or cannot be read.
    static std::optional<int> SpotsOfTemplate(const engine::Template* boxTemplate);
    // When the catalogue loads: a product packing more goods in a box than its box template has
    // spots is an error, and its boxNumber is cut to the spots, so a box never drops what was paid for.
    static void CheckBoxNumbers(const std::vector<ProductData*>& catalogue);
    // A product taken back from a shelf. False (nothing spawned) when every spot is taken.
    bool AddProductInstant(ProductData* shopProductProductData);
    // The products still alive, in order.
    std::vector<ShopProduct*> Products() const;
    // The jump of a product put from this box onto a shelf with the given own jump height.
    float JumpHeightTo(float shelfJumpHeight) const;

private:
    void SetProductsActive(bool active);
    void DropDeadProducts();
};

} // namespace shopfloor
