#pragma once
#include <vector>

#include "core/catalogue/StorageType.h"
#include "core/save/SaveRecords.h"
#include "engine/core/GameObject.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

class ProductData;
class Shelf;
class ShelvesList;
class ShopProduct;

// A shelving unit: groups of shelves whose stock is saved with the unit's own record and
// restored at load before the unit is announced.
class Cupboard : public Furniture {
public:
    // ---- Authored ---------------------------------------------------------------------------
    std::vector<engine::Handle<ShelvesList>> ShelvesParts;

    // ---- State ------------------------------------------------------------------------------
    // Every shelf of every group, in ShelvesParts order; the save record's shelf index is the
    // position here. Built on first use; the shelves are the unit's own children.
    std::vector<Shelf*> allShelves;
    // The groups have been told their unit.
    bool initShelvesParts = false;

    // Measures the bounds, then builds the shelf list.
    void Awake() override;

    const std::vector<Shelf*>& Shelves();

    // The restore: num new products of the product pdId on shelf shelfInd.
    virtual void AddProducts(int pdId, int num, int shelfInd);
    // Empty; counting units refresh their labels.
    virtual void OnProductsChanged() {}
    virtual void NotifyChanged(bool forceSave);

    void SpawnOnShelv(ProductData* product, int shelfIndex, int num);
    bool HasProducts();
    std::vector<ShopProduct*> GetAllProducts();
    // Group by group; a type appears once per group.
    std::vector<ProductData*> GetAvailableProducts();
    StorageType GetStoredType();
    bool IsNotGrabbed();
    float GetCupboardWeight() { return 1.0f; }
    // The groups holding products.
    std::vector<ShelvesList*> GetFullParts();

    // The furniture actions, with PACK first while the unit holds no product.
    ActionList GetAvailableActions(InteractionSystem* source) override;
    void SaveData(bool force) override;
    void RemoveSavedRecord(bool force) override;
    // The record SaveShelf takes: the piece's record and one line per stocked shelf.
    ShelfDatabox ShelfRecord();

private:
    void BuildShelves();
};

} // namespace shopfloor
