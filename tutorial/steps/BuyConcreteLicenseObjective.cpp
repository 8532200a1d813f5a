/*
 * Completes a tutorial step from one of two sources: the product manager's licence event, or an
 * optional check, one second after activation, of what is already unlocked. Both judge licences by
 * the list that LicensesOfType builds afresh from the catalogue at that moment. The subscription
 * is held as a manager handle plus a token, and is dropped on reactivation, hand-in and
 * destruction.
 */
#include "tutorial/steps/BuyConcreteLicenseObjective.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
using Step = BuyConcreteLicenseObjective;
const bool licenseTypes = engine::RegisterEnum<Step::LicenseTypes>(
    "BuyConcreteLicenseObjective.LicenseTypes",
    {{"Products", Step::LicenseTypes::Products}, {"Vehicles", Step::LicenseTypes::Vehicles}});
const auto registration = engine::RegisterComponent<Step>("BuyConcreteLicenseObjective")
                              .Base<PlayerObjective>()
                              .Field("allowedType", &Step::allowedType)
                              .Field("completeIfOwnAll", &Step::completeIfOwnAll);
} // namespace

void BuyConcreteLicenseObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    if (ProductManager* products = ProductManager::Instance()) {
        manager_ = products;
        token_ = products->OnNewLicenseBought.Add(this, &BuyConcreteLicenseObjective::OnNewLicenseBought);
    }
    if (!completeIfOwnAll) {
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Warning("BuyConcreteLicenseObjective: no GameManager for the check of what is already owned");
        return;
    }
    game->DelayedAction(1.0f, this, [this] {
        // A purchase or hand-in during the one-second wait may have completed the step already;
        // the check keeps it from completing again.
        if (stepCompleted) {
            return;
        }
        const std::vector<ProductLicenseData*> licenses = LicensesOfType();
        // all_of is true for an empty list, so a catalogue without a licence of allowedType passes
        // this test too.
        if (std::all_of(licenses.begin(), licenses.end(), [](const ProductLicenseData* l) { return l->IsUnlocked(); })) {
            Complete();
        }
    });
}

void BuyConcreteLicenseObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void BuyConcreteLicenseObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void BuyConcreteLicenseObjective::CheckAuthored(std::vector<std::string>& problems) const {
    // Without a ProductManager the list is empty for lack of a catalogue, which says nothing about
    // the authored type, so no problem is reported.
    if (!ProductManager::Instance() || !LicensesOfType().empty()) {
        return;
    }
    problems.emplace_back(allowedType == LicenseTypes::Vehicles ? "allowedType Vehicles: no product licence lists a vehicle"
                                                                 : "allowedType Products: the catalogue has no product licence");
}

// One matching item is enough. The cast gives null for a null entry and for an item that is not a
// ProductData, and neither counts.
bool BuyConcreteLicenseObjective::IsVehicleLicense(const ProductLicenseData& license) {
    return std::any_of(license.licensedProducts.begin(), license.licensedProducts.end(), [](const GeneralProduct* item) {
        const auto* product = dynamic_cast<const ProductData*>(item);
        return product && product->StorageType() == StorageType::ParkingMachine;
    });
}

void BuyConcreteLicenseObjective::OnNewLicenseBought(ProductLicenseData& license) {
    const std::vector<ProductLicenseData*> licenses = LicensesOfType();
    // Matched by address, so the event has to pass the catalogue's own licence object and not a
    // copy.
    if (std::find(licenses.begin(), licenses.end(), &license) != licenses.end()) {
        Complete();
    }
}

void BuyConcreteLicenseObjective::Complete() { CompleteStep(); }

// Products takes every non-null licence, vehicle ones included; Vehicles narrows the list. With a
// null, a licence of vehicles and another licence in the catalogue, Products yields 2 and Vehicles
// 1.
std::vector<ProductLicenseData*> BuyConcreteLicenseObjective::LicensesOfType() const {
    std::vector<ProductLicenseData*> licenses;
    const ProductManager* products = ProductManager::Instance();
    if (!products) {
        return licenses;
    }
    for (ProductLicenseData* license : products->LicensedProducts) {
        if (license && (allowedType == LicenseTypes::Products || IsVehicleLicense(*license))) {
            licenses.push_back(license);
        }
    }
    return licenses;
}

void BuyConcreteLicenseObjective::Unsubscribe() {
    // Removes the token from the manager that issued it, not from the current instance, and skips
    // this when that manager is gone.
    if (ProductManager* products = manager_.Get(); products && token_ != 0) {
        products->OnNewLicenseBought.Remove(token_);
    }
    manager_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
