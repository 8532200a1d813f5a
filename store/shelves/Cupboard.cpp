/*
 * Holds a shelving unit's stock by flattening its groups of shelves into one ordered list, built
 * on first use. A shelf's position in that list is its index in the save record: ShelfRecord
 * writes it when SaveData runs, and AddProducts passes it to SpawnOnShelv to refill the same
 * shelf. The stock queries walk the same shelves, either through the list or group by group.
 */
#include "store/shelves/Cupboard.h"

#include <algorithm>
#include <string>

#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/InteractionSystem.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Shelf.h"
#include "store/shelves/ShelvesList.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<Cupboard>("Cupboard")
                              .Base<Furniture>()
                              .Field("ShelvesParts", &Cupboard::ShelvesParts)
                              .Method("NotifyChanged", &Cupboard::NotifyChanged);

// A unit is never moved to the hand layer; the interaction system asks through its hooks.
const bool hooksFilled = [] {
    InteractionSystem::Hooks().isCupboard = [](const Interactable* obj) {
        return dynamic_cast<const Cupboard*>(obj) != nullptr;
    };
    return true;
}();

// A null piece gives false, because dynamic_cast of a null pointer yields null.
bool IsCupboard(const Furniture* piece) { return dynamic_cast<const Cupboard*>(piece) != nullptr; }

} // namespace

void Cupboard::Awake() {
    Furniture::Awake();
    BuildShelves();
}

// Builds once: after the first pass over a non-empty ShelvesParts the flag blocks any rebuild, so
// groups added later are not picked up. Missing groups and shelves are skipped and take no index.
// With groups of 3 and 2 shelves, the second group's first shelf gets index 3, so reordering the
// groups changes which shelf a saved index means.
void Cupboard::BuildShelves() {
    // A unit added by code gets its groups after its creation step: an empty list is not final.
    if (initShelvesParts || ShelvesParts.empty()) {
        return;
    }
    initShelvesParts = true;
    allShelves.clear();
    for (const auto& part : ShelvesParts) {
        ShelvesList* group = part.Get();
        if (!group) {
            continue;
        }
        group->SetCupboard(this);
        for (const auto& shelf : group->Shelves) {
            if (Shelf* s = shelf.Get()) {
                allShelves.push_back(s);
                s->cupboard = this;
            }
        }
    }
}

const std::vector<Shelf*>& Cupboard::Shelves() {
    BuildShelves();
    return allShelves;
}

// ---- Stock --------------------------------------------------------------------------------------

void Cupboard::AddProducts(int pdId, int num, int shelfInd) {
    // A missing manager is handled like an unknown product id: the stock is logged as not
    // restored, and OnProductsChanged still runs so that labels match what is there.
    ProductManager* manager = ProductManager::Instance();
    ProductData* product = manager ? manager->GetProductData(pdId) : nullptr;
    if (!product) {
        engine::Log::Warning("Cupboard " + name() + ": product " + std::to_string(pdId) + " is unknown; " +
                             std::to_string(num) + " saved products on shelf " + std::to_string(shelfInd) +
                             " not restored");
    } else {
        SpawnOnShelv(product, shelfInd, num);
    }
    OnProductsChanged();
}

void Cupboard::SpawnOnShelv(ProductData* product, int shelfIndex, int num) {
    const std::vector<Shelf*>& shelves = Shelves();
    // The index comes from a save and may not fit this unit. Negative values must be stopped
    // before the cast to size_t below, which would turn them into huge positions.
    if (shelfIndex < 0 || shelfIndex >= static_cast<int>(shelves.size())) {
        engine::Log::Warning("Cupboard " + name() + ": no shelf " + std::to_string(shelfIndex) + " (it has " +
                             std::to_string(shelves.size()) + "); " + std::to_string(num) + " saved products dropped");
        return;
    }
    shelves[static_cast<size_t>(shelfIndex)]->SpawnInitialProducts(product, num);
}

bool Cupboard::HasProducts() {
    return std::any_of(Shelves().begin(), Shelves().end(), [](Shelf* s) { return s->HasProducts(); });
}

// The result is a separate list, so adding or removing shelf products later does not alter it; the
// pointers still refer to the products on the shelves.
std::vector<ShopProduct*> Cupboard::GetAllProducts() {
    std::vector<ShopProduct*> all;
    for (Shelf* shelf : Shelves()) {
        const auto& products = shelf->Products();
        all.insert(all.end(), products.begin(), products.end());
    }
    return all;
}

std::vector<ProductData*> Cupboard::GetAvailableProducts() {
    // Building first makes sure the groups have been told their unit before they are asked for
    // their products.
    BuildShelves();
    std::vector<ProductData*> types;
    for (const auto& part : ShelvesParts) {
        if (ShelvesList* group = part.Get()) {
            const std::vector<ProductData*> own = group->GetAvailableProducts();
            types.insert(types.end(), own.begin(), own.end());
        }
    }
    return types;
}

std::vector<ShelvesList*> Cupboard::GetFullParts() {
    BuildShelves();
    std::vector<ShelvesList*> parts;
    for (const auto& part : ShelvesParts) {
        if (ShelvesList* group = part.Get(); group && group->HasProducts()) {
            parts.push_back(group);
        }
    }
    return parts;
}

StorageType Cupboard::GetStoredType() {
    return furnitureData ? furnitureData->storageType : StorageType::Shelf;
}

bool Cupboard::IsNotGrabbed() { return !grabbed; }

// ---- Actions and saving -------------------------------------------------------------------------

ActionList Cupboard::GetAvailableActions(InteractionSystem* source) {
    ActionList list = Furniture::GetAvailableActions(source);
    if (HasProducts()) {
        return list;
    }
    // A null source falls back to the shared interaction system. Without a system or a PACK action
    // the furniture's list is returned unchanged.
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (const ActionData* pack = system ? system->GetAction(ActionType::PACK) : nullptr) {
        list.insert(list.begin(), pack);
    }
    return list;
}

void Cupboard::NotifyChanged(bool forceSave) { SaveData(forceSave); }

// Each shelf becomes one line: the type of its first product, the count of its products and its
// index. This relies on a shelf holding a single type. With 4 of product 7 on shelf 0, nothing on
// shelf 1 and 2 of product 9 on shelf 2, the lines are (7, 4, 0) and (9, 2, 2); the empty shelf is
// left out but keeps its number.
ShelfDatabox Cupboard::ShelfRecord() {
    const FurnitureDatabox piece = SavedRecord();
    ShelfDatabox record(piece.FurnitureIndex, piece.FurnitureTypeId, piece.FurniturePosition.x,
                        piece.FurniturePosition.y, piece.FurniturePosition.z, piece.FurnitureRotation.x,
                        piece.FurnitureRotation.y, piece.FurnitureRotation.z);
    const std::vector<Shelf*>& shelves = Shelves();
    for (size_t i = 0; i < shelves.size(); ++i) {
        const std::vector<ShopProduct*>& products = shelves[i]->Products();
        if (products.empty() || !products.front()->ProductData()) {
            continue;
        }
        record.AddProduct(products.front()->ProductData()->productId, static_cast<int>(products.size()),
                          static_cast<int>(i));
    }
    return record;
}

void Cupboard::SaveData(bool force) {
    if (!Persistent()) {
        return;
    }
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Warning("Cupboard " + name() + ": no save system; not saved");
        return;
    }
    // The id SaveShelf returns becomes the unit's own.
    furnitureId = saver->SaveShelf(ShelfRecord(), force);
}

void Cupboard::RemoveSavedRecord(bool force) { RemoveRecordFrom(&DataSaver::RemoveShelf, force, IsCupboard); }

} // namespace shopfloor
