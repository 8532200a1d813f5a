#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Event.h"

namespace shopfloor {

class GeneralProduct;
class GunProductData;
class ProductData;
class ProductLicenseData;
class ShopProduct;
class StoreCart;

// Owns the store's product catalogue: the authored product licences, the products they list
// (looked up by id) and the computer's order cart. Unlocks licences and pays for the cart.
class ProductManager : public Singleton<ProductManager> {
public:
    ProductManager();
    ~ProductManager() override;

    // Every product licence, in the authored order; each lists its products.
    std::vector<ProductLicenseData*> LicensedProducts;
    // Products put on the checkout belt get a physics body and a push.
    bool AddRigidbodyOnShopProductInCheckout = false;
    float AddRigidbodyOnShopProductForceValue = 1.0f;
    float AddRigidbodyOnShopProductTorqueValue = 1.0f;

    // After a licence was unlocked.
    engine::Event<ProductLicenseData&> OnNewLicenseBought;

    // Registers, then builds the lookup by id (the first licence listing an id wins).
    void Awake() override;

    // Null, with a log line, for an id no licence lists.
    ProductData* GetProductData(int id) const;
    // Every product of every licence in licence order, built on first use; a product listed by
    // two licences is in it twice and keeps the later licence.
    const std::vector<ProductData*>& GetAllProducts();
    // A new list of all products; gives each its licence.
    std::vector<ProductData*> GetAllProductsPriv();
    // All products by their licence's required store level, built once.
    const std::vector<ProductData*>& GetProductsSorted();
    const std::vector<GunProductData*>& GetAllGunProducts();

    // A new object from the product's template, its ShopProduct given the product; null, with a
    // log line, when the product has no template or the template no ShopProduct.
    ShopProduct* SpawnProduct(ProductData* pd);

    // Saves it unlocked (also when it was before), refreshes the computer's grids and raises
    // OnNewLicenseBought.
    void UnlockLicense(ProductLicenseData& license);

    // A new empty cart.
    void InitCart();
    // Null until the computer's product page first refreshes.
    StoreCart* GetStoreCart() const { return cart.get(); }
    // In boxes; refreshes the cart total on the computer.
    void AddToCart(GeneralProduct* item, int amount);
    // A cart ordering at least one box exists and the saved dollars cover it.
    bool CanBuyCurrentCart() const;
    // Pays for the cart and turns it into orders, all in one save write; the caller tests
    // CanBuyCurrentCart first. Lines of no boxes are dropped; refused, with nothing paid, while no
    // delivery queue takes the orders or the cart orders no box (the WRONG clip).
    void BuyCurrentCart();
    // A new empty cart; refreshes the cart total on the computer.
    void ClearCurrentCart();

    std::unordered_map<int, ProductData*> productMap;
    std::unique_ptr<StoreCart> cart;
    std::vector<ProductData*> allProducts;
    std::vector<ProductData*> productSorted;
    std::vector<GunProductData*> allGunProducts;

private:
    void UpdateCartValue() const;

    bool sorted_ = false;
    bool gunsListed_ = false;
};

} // namespace shopfloor
