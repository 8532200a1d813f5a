/*
 * Completes a tutorial step when the store reports a bought section. Activation subscribes to the
 * store reached through the environment, and hand-in or destruction ends the subscription.
 */
#include "tutorial/objectives/NewSectionObjective.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<NewSectionObjective>("NewSectionObjective").Base<PlayerObjective>();
} // namespace

void NewSectionObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    Environment* environment = Environment::Instance();
    Store* store = environment ? environment->Store.Get() : nullptr;
    if (!store) {
        engine::Log::Warning("NewSectionObjective " + gameObject()->name + ": there is no store to watch");
        // Unsubscribe has already cleared source_, so the step stays active with no event that
        // could complete it.
        return;
    }
    source_ = store;
    token_ = store->OnNewSectionBought.Add(this, &NewSectionObjective::OnNewSectionBought);
}

void NewSectionObjective::OnNewSectionBought() { CompleteStep(); }

void NewSectionObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void NewSectionObjective::OnDestroy() { Unsubscribe(); }

void NewSectionObjective::Unsubscribe() {
    // The store may be gone before this objective, in which case there is nothing left to remove
    // the token from.
    if (source_) {
        source_->OnNewSectionBought.Remove(token_);
    }
    source_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
