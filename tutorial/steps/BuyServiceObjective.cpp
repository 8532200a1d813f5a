/*
 * Completes a tutorial step on a service purchase or, when asked to, on finding the authored
 * service among the active ones a second after activation. The subscription is made before that
 * check is set up, so a purchase during the wait counts as well. The token is nonzero while
 * subscribed to the static event, and Unsubscribe resets it.
 */
#include "tutorial/steps/BuyServiceObjective.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "people/services/StoreService.h"
#include "people/services/StoreServicesManager.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<BuyServiceObjective>("BuyServiceObjective")
                              .Base<PlayerObjective>()
                              .Field("service", &BuyServiceObjective::service)
                              .Field("checkIfAlreadyOwn", &BuyServiceObjective::checkIfAlreadyOwn);
} // namespace

void BuyServiceObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    token_ = StoreServicesManager::OnServiceBuy.Add(this, &BuyServiceObjective::OnServiceBuy);
    if (!checkIfAlreadyOwn) {
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Warning("BuyServiceObjective: no GameManager for the check of what is already owned");
        return;
    }
    // Runs also after a hand-in: a late completion only refreshes the panel of the current step.
    game->DelayedAction(1.0f, this, [this] {
        // Looked up when the delay has run out, so the check sees the services active then and not
        // those at activation.
        const StoreServicesManager* services = StoreServicesManager::Instance();
        if (!services || !service) {
            return;
        }
        const auto& active = services->ActiveStoreServices();
        // Active services are records, not StoreService objects, so the match goes by ServiceID.
        if (std::any_of(active.begin(), active.end(),
                        [this](const ActiveStoreServiceDatabox& record) { return record.ServiceID == service->ServiceID; })) {
            CompleteStep();
        }
    });
}

void BuyServiceObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void BuyServiceObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void BuyServiceObjective::CheckAuthored(std::vector<std::string>& problems) const {
    // The field is read by the ownership check alone, so a step without that check may leave it
    // empty.
    if (checkIfAlreadyOwn && !service) {
        problems.emplace_back("service is missing (checkIfAlreadyOwn needs it)");
    }
}

// The bought service is not compared with `service`: buying a different one completes the step
// too.
void BuyServiceObjective::OnServiceBuy(StoreService* bought) {
    (void)bought;
    CompleteStep();
}

void BuyServiceObjective::Unsubscribe() {
    if (token_ != 0) {
        StoreServicesManager::OnServiceBuy.Remove(token_);
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
