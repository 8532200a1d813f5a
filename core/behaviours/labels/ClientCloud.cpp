/*
 * Puts a product's picture on a cloud image: SetWantedProduct resolves the id through the product
 * manager and copies the sprite over. It is also registered as a method, so content can call it by
 * name.
 */
#include "core/behaviours/labels/ClientCloud.h"

#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"

namespace shopfloor {

void ClientCloud::SetWantedProduct(int productId) {
    engine::ui::Image* image = objectSpriteRenderer.Get();
    ProductManager* products = ProductManager::Instance();
    // Checked before the lookup, so without an image no id is looked up.
    if (!image || !products) {
        return;
    }
    // An unknown id is logged by the lookup; the cloud keeps its picture.
    if (ProductData* product = products->GetProductData(productId)) {
        image->sprite = product->ProductSprite();
    }
}

namespace {
const auto reg = engine::RegisterComponent<ClientCloud>("ClientCloud")
                     .Field("objectSpriteRenderer", &ClientCloud::objectSpriteRenderer)
                     .Method("SetWantedProduct", &ClientCloud::SetWantedProduct);
} // namespace

} // namespace shopfloor
