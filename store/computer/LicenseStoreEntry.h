#pragma once
#include <string>
#include <vector>

#include "engine/content/Color.h"
#include "store/computer/BaseProductEntry.h"

namespace engine {
class Template;
}
namespace engine::ui {
class RectTransform;
}

namespace shopfloor {

class LicenseData;

// One row of a licence entry: a product the licence unlocks.
class LicenseRowProduct : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> ProductName;

    // The producer in blue, then the product.
    void SetProduct(const std::string& producer, const std::string& product);
    void SetProduct(const std::string& product);
};

// A licence on a licence grid: what it unlocks, the store level it needs, and its buy button
// while it is not owned.
class LicenseStoreEntry : public BaseProductEntry {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::RectTransform> ProductsParent;
    engine::Template* RowPrefab = nullptr;
    engine::Handle<engine::ui::Text> RequiredLevel;
    engine::Handle<engine::GameObject> BuyButton;
    engine::Handle<engine::GameObject> OwnedObject;
    engine::Color ownedColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color notOwnedColor{1.0f, 0.0f, 0.0f, 1.0f};

    // ---- State ------------------------------------------------------------------------------
    LicenseData* licenseData = nullptr;
    std::vector<engine::Handle<LicenseRowProduct>> productsRows;

    ~LicenseStoreEntry() override;
    void OnDestroy() override;

    void Init(GeneralProduct* product) override;
    void ShowLocked(bool locked) override;
    void UpdateCurrentProductData() override;
    void UpdatePrice() override {}
    void UpdateAmount() override {}
    // Buys the licence.
    void AddToCart() override;

private:
    void StopListeningToLevel();
    void SetOwned(bool isOwned);
    void UpdateRequiredLevelColor();
    void FillRows();
    void OnStoreLevelChanged();
    bool subscribed_ = false;
};

} // namespace shopfloor
