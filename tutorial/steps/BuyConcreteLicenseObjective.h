#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class ProductLicenseData;
class ProductManager;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when a product licence of the wanted kind is bought; with completeIfOwnAll, also a second
// after activation when every licence of that kind is already unlocked.
class BuyConcreteLicenseObjective : public PlayerObjective {
public:
    enum class LicenseTypes { Products = 0, Vehicles = 1 };

    LicenseTypes allowedType = LicenseTypes::Products;
    bool completeIfOwnAll = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

    // A licence of vehicles: it lists a product sold at the parking machine, where vehicles stand.
    static bool IsVehicleLicense(const ProductLicenseData& license);

private:
    void OnNewLicenseBought(ProductLicenseData& license);
    void Complete();
    // The catalogue's licences of allowedType.
    std::vector<ProductLicenseData*> LicensesOfType() const;
    void Unsubscribe();

    engine::Handle<ProductManager> manager_;
    engine::Event<ProductLicenseData&>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
