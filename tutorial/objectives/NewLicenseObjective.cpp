/*
 * Completes a tutorial step on the next licence purchase, whichever licence it is. Activation
 * subscribes to the product manager and also schedules a delayed check that can complete the step
 * when nothing is left to buy. source_ and token_ hold the one subscription, released on hand-in,
 * on destruction and before subscribing again.
 */
#include "tutorial/objectives/NewLicenseObjective.h"

#include <algorithm>

#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<NewLicenseObjective>("NewLicenseObjective")
                              .Base<PlayerObjective>()
                              .Field("checkIfAllLicensedUnlocked", &NewLicenseObjective::checkIfAllLicensedUnlocked);
} // namespace

void NewLicenseObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    if (ProductManager* products = ProductManager::Instance()) {
        source_ = products;
        token_ = products->OnNewLicenseBought.Add(this, &NewLicenseObjective::OnNewLicenseBought);
    } else {
        engine::Log::Warning("NewLicenseObjective " + gameObject()->name + ": there is no product manager to watch");
    }
    if (GameManager* game = GameManager::Instance()) {
        // Runs whether or not the step is still current; a late flag only refreshes the panel.
        game->DelayedAction(1.0f, this, [this] {
            // The manager and the flag are both read when the delay ends, so the action is
            // scheduled even with the flag off and simply returns.
            ProductManager* products = ProductManager::Instance();
            if (!checkIfAllLicensedUnlocked || !products) {
                return;
            }
            const auto& licences = products->LicensedProducts;
            // Empty slots count as unlocked, and all_of is true for an empty list, so a catalogue
            // without licences completes the step. A list of [null, unlocked, locked] does not.
            if (std::all_of(licences.begin(), licences.end(),
                            [](const ProductLicenseData* licence) { return !licence || licence->IsUnlocked(); })) {
                CompleteStep();
            }
        });
    }
}

void NewLicenseObjective::OnNewLicenseBought(ProductLicenseData&) { CompleteStep(); }

void NewLicenseObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void NewLicenseObjective::OnDestroy() { Unsubscribe(); }

void NewLicenseObjective::Unsubscribe() {
    if (source_) {
        source_->OnNewLicenseBought.Remove(token_);
    }
    // Forgetting the source makes a later call do nothing, so HandleDone followed by OnDestroy
    // removes the token once.
    source_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
