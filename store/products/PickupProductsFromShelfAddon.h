#pragma once

#include "engine/core/Event.h"

namespace engine {
class Transform;
} // namespace engine

namespace shopfloor {

class Cardbox;
class InteractionSystem;
class ProductData;
class Shelf;
class ShopProduct;

// Taking products back off shelves into the box in the player's hands, or into a new open box.
struct PickupProductsFromShelfAddon {
    // With the product; nothing in the game listens.
    static inline engine::Event<ShopProduct*> PickedUpProduct;

    static bool TryPickupProductFromShelf(ShopProduct* shopProduct);
    static bool CheckCanGetProductFromThisShelf(ShopProduct* shopProduct, InteractionSystem* sourceContext);
    static Shelf* FindProductShelf(ShopProduct* shopProduct);
    static engine::Transform* FindFirstFreeSpot(Cardbox* cardbox);
    static Cardbox* SpawnEmptyOpenedCardboxInPlayerHandsBasedOnShopProduct(ShopProduct* shopProduct, int num);
    static Cardbox* SpawnEmptyOpenedCardboxInPlayerHandsBasedOnShopProduct(ProductData* productData, int num);
};

} // namespace shopfloor
