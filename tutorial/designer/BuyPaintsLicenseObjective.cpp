/*
 * Completes the step on a wall paints licence purchase or, if so authored, when enough licences
 * are already owned. SetActive either subscribes at once or first runs a delayed check that
 * completes or subscribes. The activation_ counter cancels checks left from an earlier activation,
 * and manager_ with token_ records the one live subscription.
 */
#include "tutorial/designer/BuyPaintsLicenseObjective.h"

#include "core/GameManager.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
using Step = BuyPaintsLicenseObjective;
const auto registration = engine::RegisterComponent<Step>("BuyPaintsLicenseObjective")
                              .Base<PlayerObjective>()
                              .Field("completeIfAlreadyOwnSecondLicense", &Step::completeIfAlreadyOwnSecondLicense);
} // namespace

void BuyPaintsLicenseObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    const int activation = ++activation_;
    if (!completeIfAlreadyOwnSecondLicense) {
        Subscribe();
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Warning("BuyPaintsLicenseObjective: no GameManager for the check of what is owned; waiting for a purchase");
        Subscribe();
        return;
    }
    game->DelayedAction(1.0f, this, [this, activation] {
        // If activation 1 scheduled this and HandleDone has since raised the counter to 2, the
        // check is stale and must neither complete the step nor subscribe.
        if (activation != activation_) {
            return;
        }
        const DesignerJobManager* manager = DesignerJobManager::Instance();
        // One licence is not enough; the step counts as done from two upwards.
        if (manager && manager->GetUnlockedWallPaintsLicensesCount() > 1) {
            OnComplete();
            return;
        }
        Subscribe();
    });
}

void BuyPaintsLicenseObjective::HandleDone() {
    PlayerObjective::HandleDone();
    ++activation_;
    Unsubscribe();
}

void BuyPaintsLicenseObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void BuyPaintsLicenseObjective::Subscribe() {
    // Drops an earlier subscription first, so a purchase is not heard twice.
    Unsubscribe();
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Warning("BuyPaintsLicenseObjective: no DesignerJobManager, no licence purchase can be heard");
        return;
    }
    manager_ = manager;
    token_ = manager->OnNewWallPaintsLicenseBought.Add(this, &BuyPaintsLicenseObjective::OnNewWallPaintsLicenseBought);
}

void BuyPaintsLicenseObjective::OnNewWallPaintsLicenseBought(DesignerWallPaintsLicenseData* /*license*/) { OnComplete(); }

void BuyPaintsLicenseObjective::OnComplete() { CompleteStep(); }

void BuyPaintsLicenseObjective::Unsubscribe() {
    // A token of 0 means not subscribed, which makes repeated calls harmless; the handle covers a
    // manager that has gone.
    if (DesignerJobManager* manager = manager_.Get(); manager && token_ != 0) {
        manager->OnNewWallPaintsLicenseBought.Remove(token_);
    }
    manager_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
