#pragma once
#include <functional>
#include <vector>

#include "core/catalogue/ProductData.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Template;
} // namespace engine

namespace shopfloor {

class Cupboard;
class IShelfSelectAnim;
class PriceLabel;
class ShelfPlacing;
class ShopProduct;

// What a shelf needs of vehicles, which a later part of the store brings; the vehicle fills these
// from its own .cpp, and an empty hook reads as "not a vehicle".
// - Vehicle: priceLabelPivot (its PriceLabelPivot), placedOnShelf
//   (SetEnabledColliderAndNavmeshObstacle(true) when it becomes the first product of a spot).
struct ShelfVehicleHooks {
    std::function<engine::Transform*(ShopProduct*)> priceLabelPivot;
    std::function<void(ShopProduct*)> placedOnShelf;
};

// One shelf of a shelving unit: products of one type on the spots of one of its layouts, and the
// price label of that type. Stocked from an open box (the box calls in), emptied by clients and by
// the player taking products back; a long press on it moves the whole unit.
class Shelf : public Interactable {
public:
    // The first product that stands on a spot that had none takes the spot decoration.
    static constexpr const char* DecorationName = "decoration";
    // The long-press hint is shown once the tutorial is past this step.
    static constexpr int LongClickHintTutorialStep = 11;

    // ---- Authored ---------------------------------------------------------------------------
    // The layouts; the first one is the default.
    std::vector<engine::Handle<ShelfPlacing>> ShelfPlacings;
    engine::Handle<engine::Transform> productPricePosition;
    // The focus highlight takes the outline on the shelf's own object.
    bool useOwnOutline = false;
    // Optional: put under each spot that receives a product.
    engine::Template* spotDecoration = nullptr;
    // Optional focus animation; a component implementing IShelfSelectAnim.
    engine::Handle<engine::Behaviour> shelfSelectAnim;

    // ---- State ------------------------------------------------------------------------------
    // The spots of the layout in use; empty until a layout is chosen.
    std::vector<engine::Handle<engine::Transform>> productSpots;
    ProductData* currentProductType = nullptr;
    engine::Handle<PriceLabel> priceLabel;
    engine::Handle<shopfloor::Cupboard> cupboard;

    // ---- Events -----------------------------------------------------------------------------
    // The player put a product on a shelf.
    static inline engine::Event<Shelf*> OnPlaceProduct;

    Shelf();

    static ShelfVehicleHooks& VehicleHooks();

    // ---- Spots and stock --------------------------------------------------------------------
    // Chooses pd's layout when the shelf is empty; none when it is full; otherwise the first spot,
    // in authored order, that no product on the shelf stands on.
    engine::Transform* GetNextSpot(ProductData* pd);
    // The product is of the unit's storage type, and the shelf is empty or holds its type.
    bool CanPlaceProduct(ShopProduct* sp);
    bool CanAddProduct(ShopProduct*) { return true; }
    // notify raises OnPlaceProduct; save marks the unit's stock for the timed save.
    void AddProduct(ShopProduct* sp, engine::Transform* spot, bool notify, bool save);
    // The player takes a product back.
    void RemoveProduct(ShopProduct* shopProduct);
    // A client takes the product added last; none when the shelf is empty.
    ShopProduct* RemoveLastProduct();
    // The restore: num new products of pd on the first spots of its layout, at once.
    void SpawnInitialProducts(ProductData* pd, int num);
    float GetJumpHeight();
    // The spots of the first layout of that type, else of the first layout.
    void DetermineSpots(ShelfPlacingType type);

    // ---- Queries ----------------------------------------------------------------------------
    bool HasProducts();
    bool HasProductsToBuy();
    // In the order they were added.
    const std::vector<ShopProduct*>& Products();
    ProductData* CurrentProductData() const { return currentProductType; }
    ProductData* CurrentProductType() const { return currentProductType; }
    // Spots of the layout in use; 0 before any was chosen.
    int ProductSpotsCount() const { return static_cast<int>(productSpots.size()); }
    // Spots of the first layout.
    int DefaultSpotsCount();
    shopfloor::Cupboard* Cupboard();
    IShelfSelectAnim* SelectAnim() const;

    // ---- Interaction ------------------------------------------------------------------------
    void Awake() override;
    // Logs and starts the long-press check.
    void OnInteractionAction(InteractionSystem* source) override;
    // The authored default while an open box with products is carried, else MOVE.
    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    ActionList GetAvailableActions(InteractionSystem* source) override;
    // Only while an open box with products is carried.
    bool CanBeInteracted(InteractionSystem* source) override;
    bool SupportsLongClick() override;
    void HandleLongClick() override;
    bool ShouldDisplayLongClickInteractionHint() override;
    void OnOutlineOn() override;
    void OnOutlineOff() override;
    void FindOutlineImpl() override;

private:
    ShelfPlacing* FirstPlacing() const;
    // Products whose object is gone are dropped first.
    void PruneProducts();
    void ShowPrice(ProductData* pd, ShopProduct* first, bool save);
    void RemovePriceLabel();
    void AddSpotDecoration(engine::Transform* spot);
    void RemoveSpotDecoration(engine::Transform* spot);
    // After the last product left: no label, no type.
    void ClearWhenEmpty();
    void NotifyUnit(bool forceSave);
    void TellUnitProductsChanged();

    std::vector<engine::Handle<ShopProduct>> products_;
    // The live products of products_, kept in step with it for Products().
    std::vector<ShopProduct*> productsView_;
};

} // namespace shopfloor
