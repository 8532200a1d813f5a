#include "store/products/PickupProductsFromShelfAddon.h"

#include <algorithm>
#include <string>

#include "core/catalogue/ProductData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "store/InteractionSystem.h"
#include "store/boxes/Cardbox.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"

namespace shopfloor {

bool PickupProductsFromShelfAddon::CheckCanGetProductFromThisShelf(ShopProduct* shopProduct,
                                                                    InteractionSystem* sourceContext) {
    InteractionSystem* system = sourceContext ? sourceContext : InteractionSystem::Instance();
    GrabbedObject* carried = system ? system->GetGrabbedObject() : nullptr;
    if (!carried) {
        return true;
    }
    auto* box = dynamic_cast<Cardbox*>(carried);
    if (!box || !box->IsOpened() || !shopProduct) {
        return false;
    }
    auto* boxData = dynamic_cast<ProductData*>(box->GetProductData());
    const ProductData* data = shopProduct->ProductData();
    if (!boxData || !data || box->GetProductsNumber() >= boxData->boxNumber) {
        return false;
    }
    // The same kind of box: made from the template the product's boxes are made from.
    if (!box->IsMadeFrom(data->CardboxPrefab())) {
        return false;
    }
    // A box template may have fewer spots than its product's box count: a full box takes no more.
    if (!FindFirstFreeSpot(box)) {
        return false;
    }
    return !box->HasProducts() || boxData == data;
}

Shelf* PickupProductsFromShelfAddon::FindProductShelf(ShopProduct* shopProduct) {
    Environment* environment = Environment::Instance();
    Store* store = environment ? environment->Store.Get() : nullptr;
    if (!store || !shopProduct) {
        return nullptr;
    }
    for (const auto& handle : store->Cupboards()) {
        Cupboard* unit = handle.Get();
        if (!unit) {
            continue;
        }
        for (Shelf* shelf : unit->Shelves()) {
            if (!shelf || !shelf->HasProducts()) {
                continue;
            }
            const auto& list = shelf->Products();
            if (std::find(list.begin(), list.end(), shopProduct) != list.end()) {
                return shelf;
            }
        }
    }
    return nullptr;
}

bool PickupProductsFromShelfAddon::TryPickupProductFromShelf(ShopProduct* shopProduct) {
    Shelf* shelf = FindProductShelf(shopProduct);
    if (!shelf) {
        return false;
    }
    ProductData* data = shopProduct->ProductData();
    InteractionSystem* system = InteractionSystem::Instance();
    // Whatever the hands hold must take the product (a full box, another kind of box or any other
    // carried object would otherwise be lost or replaced): else the product stays where it is.
    if (!CheckCanGetProductFromThisShelf(shopProduct, system)) {
        return false;
    }
    // The box gets its copy first: a copy that cannot be made leaves the product on its shelf.
    if (Cardbox* carried = system ? system->GetGrabbedCardbox() : nullptr) {
        if (!carried->AddProductInstant(data)) {
            engine::Log::Warning("PickupProductsFromShelfAddon: the box " + carried->name() +
                                 " took no copy of the product; it stays on the shelf");
            return false;
        }
    } else if (!SpawnEmptyOpenedCardboxInPlayerHandsBasedOnShopProduct(shopProduct, 1)) {
        engine::Log::Warning(
            "PickupProductsFromShelfAddon: no box with the product could be made; it stays on the shelf");
        return false;
    }
    shelf->RemoveProduct(shopProduct);
    PickedUpProduct.Raise(shopProduct);
    engine::Destroy(shopProduct->gameObject());
    return true;
}

engine::Transform* PickupProductsFromShelfAddon::FindFirstFreeSpot(Cardbox* cardbox) {
    if (!cardbox) {
        return nullptr;
    }
    const std::vector<ShopProduct*> inBox = cardbox->Products();
    for (const auto& spot : cardbox->spots) {
        engine::Transform* t = spot.Get();
        if (!t) {
            continue;
        }
        const bool taken = std::any_of(inBox.begin(), inBox.end(), [t](ShopProduct* p) { return p->MySpot() == t; });
        if (!taken) {
            return t;
        }
    }
    return nullptr;
}

Cardbox* PickupProductsFromShelfAddon::SpawnEmptyOpenedCardboxInPlayerHandsBasedOnShopProduct(ShopProduct* shopProduct,
                                                                                              int num) {
    return shopProduct ? SpawnEmptyOpenedCardboxInPlayerHandsBasedOnShopProduct(shopProduct->ProductData(), num)
                       : nullptr;
}

Cardbox* PickupProductsFromShelfAddon::SpawnEmptyOpenedCardboxInPlayerHandsBasedOnShopProduct(ProductData* productData,
                                                                                              int num) {
    Environment* environment = Environment::Instance();
    if (!environment || !productData) {
        return nullptr;
    }
    CardboxGeneral* spawned = environment->SpawnCardbox(productData->CardboxPrefab(), productData, num);
    auto* box = dynamic_cast<Cardbox*>(spawned);
    // A box short of what it was asked to hold (no product box, or products that could not be
    // made) is not handed over: what it should hold would be lost.
    if (!box || box->GetProductsNumber() < num) {
        if (spawned) {
            engine::Log::Warning("PickupProductsFromShelfAddon: the box " + spawned->name() + " could not hold " +
                                 std::to_string(num) + " of product " + std::to_string(productData->productId) +
                                 "; not handed over");
            engine::Destroy(spawned->gameObject());
        }
        return nullptr;
    }
    box->Open();
    box->Grab(true);
    return box;
}

} // namespace shopfloor
