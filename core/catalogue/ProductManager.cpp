/*
 * Builds the product catalogue from the authored licences and runs the computer's order cart.
 * Awake fills the id lookup, while the full, sorted and gun lists are built on first use, the last
 * two from the full one. The full list also gives the products their licence, which the sorting
 * reads. The cart does not exist until InitCart or ClearCurrentCart makes it. Paying goes in a
 * fixed order: the refusals, the payment in memory, then the cart's confirmation, which hands the
 * orders over and saves.
 */
#include "core/catalogue/ProductManager.h"

#include <algorithm>
#include <string>

#include "core/catalogue/CatalogueLinks.h"
#include "core/save/DataSaver.h"
#include "core/GameManager.h"
#include "core/catalogue/GunProductData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/StoreCart.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "store/boxes/Cardbox.h"
#include "store/products/ShopProduct.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<ProductManager>("ProductManager")
        .Field("LicensedProducts", &ProductManager::LicensedProducts)
        .Field("AddRigidbodyOnShopProductInCheckout", &ProductManager::AddRigidbodyOnShopProductInCheckout)
        .Field("AddRigidbodyOnShopProductForceValue", &ProductManager::AddRigidbodyOnShopProductForceValue)
        .Field("AddRigidbodyOnShopProductTorqueValue", &ProductManager::AddRigidbodyOnShopProductTorqueValue);

// Licences list store products only; anything else is a content fault, reported once (when the
// lookup is built) and left out.
ProductData* AsProduct(const ProductLicenseData& license, GeneralProduct* item, bool report) {
    // A null item casts to null as well, so empty list places and items of another kind take the
    // same path.
    auto* product = dynamic_cast<ProductData*>(item);
    if (!product && report) {
        auto where = [](const engine::DataAsset& asset) {
            return asset.AssetPath().empty() ? std::string() : " (" + asset.AssetPath() + ")";
        };
        const std::string what = item ? "item " + std::to_string(item->productId) + where(*item) : "nothing";
        engine::Log::Error("ProductManager: licence " + std::to_string(license.LicenseId()) + where(license) + " lists " +
                           what + ", which is no store product; left out");
    }
    return product;
}
} // namespace

ProductManager::ProductManager() = default;
// Defined here, where StoreCart is a complete type, because the unique_ptr has to delete it; the
// header only declares the class.
ProductManager::~ProductManager() = default;

void ProductManager::Awake() {
    Singleton<ProductManager>::Awake();
    // An instance that is not the registered one stops here and builds no lookup.
    if (!IsRegisteredInstance()) {
        return;
    }
    productMap.clear();
    for (ProductLicenseData* license : LicensedProducts) {
        if (!license) {
            continue;
        }
        for (GeneralProduct* item : license->licensedProducts) {
            ProductData* product = AsProduct(*license, item, true);
            if (!product) {
                continue;
            }
            // Two files with one id would make every saved shelf and order of that id ambiguous.
            const auto [it, added] = productMap.try_emplace(product->productId, product);
            // The same product listed by two licences is no conflict: the pointers are equal and
            // nothing is logged. Only two different records with one id are reported, and the
            // first one stays.
            if (!added && it->second != product) {
                const auto file = [](const ProductData& p) {
                    return p.AssetPath().empty() ? std::string("a product made in code") : p.AssetPath();
                };
                engine::Log::Error("ProductManager: " + file(*product) + " has the product id " +
                                   std::to_string(product->productId) + " of " + file(*it->second) +
                                   "; the first is kept and " + file(*product) + " left out");
            }
        }
    }
    std::vector<ProductData*> loaded;
    for (const auto& entry : productMap) {
        loaded.push_back(entry.second);
    }
    // An unordered map has no fixed order, so sorting by id gives CheckBoxNumbers the same order
    // whatever the hashing.
    std::sort(loaded.begin(), loaded.end(),
              [](const ProductData* a, const ProductData* b) { return a->productId < b->productId; });
    Cardbox::CheckBoxNumbers(loaded);
}

ProductData* ProductManager::GetProductData(int id) const {
    auto it = productMap.find(id);
    if (it == productMap.end()) {
        engine::Log::Warning("ProductManager: no product with id " + std::to_string(id));
        return nullptr;
    }
    return it->second;
}

const std::vector<ProductData*>& ProductManager::GetAllProducts() {
    // Emptiness means "not built yet", so a catalogue without products is gathered again on each
    // call.
    if (allProducts.empty()) {
        allProducts = GetAllProductsPriv();
    }
    return allProducts;
}

std::vector<ProductData*> ProductManager::GetAllProductsPriv() {
    std::vector<ProductData*> products;
    for (ProductLicenseData* license : LicensedProducts) {
        if (!license) {
            continue;
        }
        for (GeneralProduct* item : license->licensedProducts) {
            if (ProductData* product = AsProduct(*license, item, false)) {
                // Written on each visit, so for a product in two licences the later one stands,
                // although productMap was filled from the earlier one.
                product->productLicense = license;
                products.push_back(product);
            }
        }
    }
    return products;
}

const std::vector<ProductData*>& ProductManager::GetProductsSorted() {
    // Called first, because the comparison below reads productLicense, which is filled while the
    // full list is built.
    GetAllProducts();
    if (!sorted_) {
        sorted_ = true;
        productSorted = allProducts;
        // Stable, so products of equal level keep the licence order: levels 3, 1, 3 become 1, 3, 3
        // with the first 3 still in front.
        std::stable_sort(productSorted.begin(), productSorted.end(), [](const ProductData* a, const ProductData* b) {
            return a->productLicense->requiredStoreLevel < b->productLicense->requiredStoreLevel;
        });
    }
    return productSorted;
}

const std::vector<GunProductData*>& ProductManager::GetAllGunProducts() {
    GetAllProducts();
    // The flag keeps a second call from appending the same guns again, and also remembers a search
    // that found none.
    if (!gunsListed_) {
        gunsListed_ = true;
        for (ProductData* product : allProducts) {
            if (auto* gun = dynamic_cast<GunProductData*>(product)) {
                allGunProducts.push_back(gun);
            }
        }
    }
    return allGunProducts;
}

ShopProduct* ProductManager::SpawnProduct(ProductData* pd) {
    if (!pd) {
        engine::Log::Error("ProductManager: SpawnProduct without a product");
        return nullptr;
    }
    engine::Template* prefab = pd->ProductPrefab();
    if (!prefab) {
        engine::Log::Error("ProductManager: product " + std::to_string(pd->productId) + " has no object template");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(prefab);
    ShopProduct* product = copy ? copy->GetComponent<ShopProduct>() : nullptr;
    if (!product) {
        engine::Log::Error("ProductManager: the template of product " + std::to_string(pd->productId) +
                           " holds no ShopProduct");
        // The copy already exists at this point, so it is destroyed rather than left behind as an
        // object nobody holds.
        if (copy) {
            engine::Destroy(copy);
        }
        return nullptr;
    }
    product->SetProductData(pd);
    return product;
}

void ProductManager::UnlockLicense(ProductLicenseData& license) {
    // Saved first, so the refreshed grids and the event's listeners already find the licence
    // unlocked.
    license.SetUnlocked();
    // A copy, so the hook works through a list of its own even if the licence's list changes
    // meanwhile.
    const std::vector<GeneralProduct*> items = license.licensedProducts;
    if (CatalogueLinks::RefreshLicensedProducts) {
        CatalogueLinks::RefreshLicensedProducts(items);
    }
    OnNewLicenseBought.Raise(license);
}

void ProductManager::InitCart() { cart = std::make_unique<StoreCart>(); }

void ProductManager::AddToCart(GeneralProduct* item, int amount) {
    if (!cart) {
        engine::Log::Error("ProductManager: no cart to add to; the computer's product page makes one");
        return;
    }
    cart->AddToCart(item, amount);
    UpdateCartValue();
}

bool ProductManager::CanBuyCurrentCart() const {
    DataSaver* saver = DataSaver::Instance();
    // The null test of the cart must come first, as the second test reads through it.
    if (!cart || !cart->HasOrderableEntries() || !saver) {
        return false;
    }
    // Priced as it will be paid: without the lines BuyCurrentCart drops.
    float price = 0.0f;
    for (const CartEntry& entry : cart->entries) {
        // A negative line would otherwise lower the sum: 2 boxes at 10 and -1 box at 5 count as 20
        // here, not 15.
        price += entry.amount > 0 ? entry.GetPrice() : 0.0f;
    }
    return saver->HasEnoughMoney(price);
}

void ProductManager::BuyCurrentCart() {
    if (!cart) {
        engine::Log::Error("ProductManager: no cart to buy");
        return;
    }
    // Each refusal stands before DecreaseDollars, so a purchase that cannot go through takes no
    // money.
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("ProductManager: no GameManager to pay for the cart");
        return;
    }
    // Paid orders with nowhere to go would be money lost for nothing.
    if (!CatalogueLinks::AddOrders) {
        engine::Log::Error("ProductManager: no delivery queue to take the orders; the cart is not bought");
        return;
    }
    // Lines of no boxes deliver nothing; a cart of only those is not bought.
    cart->DropEmptyEntries();
    if (cart->entries.empty()) {
        engine::Log::Warning("ProductManager: the cart orders no box; nothing is bought");
        if (SoundEngine* sound = SoundEngine::Instance()) {
            sound->PlayUIClip(UIClipType::WRONG);
        }
        return;
    }
    // Paid in memory: the cart's confirmation writes the payment, the queue and the paid-cart
    // count in one save, so no kill between them loses money or goods.
    game->DecreaseDollars(cart->GetPrice(), false);
    // It also empties the entries, so the price had to be read before this call.
    cart->ConfirmNewOrders();
    ClearCurrentCart();
}

void ProductManager::ClearCurrentCart() {
    // The old cart object is destroyed, so a pointer taken earlier from GetStoreCart must not be
    // used after this.
    cart = std::make_unique<StoreCart>();
    UpdateCartValue();
}

// Needs a cart, as it dereferences it: AddToCart tests for one and ClearCurrentCart has just made
// one.
void ProductManager::UpdateCartValue() const {
    if (CatalogueLinks::UpdateCartValue) {
        CatalogueLinks::UpdateCartValue(*cart);
    }
}

} // namespace shopfloor
