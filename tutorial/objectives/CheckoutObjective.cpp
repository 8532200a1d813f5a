/*
 * Follows the checkout count kept in the save data rather than counting by itself. OnCheckoutDone
 * is only the signal to read that count again; the completion test and the progress text both go
 * through SavedCheckouts, so checkouts made before the step began are included in both.
 */
#include "tutorial/objectives/CheckoutObjective.h"

#include "core/GameManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<CheckoutObjective>("CheckoutObjective")
                              .Base<PlayerObjective>()
                              .Field("CheckoutsNumber", &CheckoutObjective::CheckoutsNumber);

int SavedCheckouts() {
    DataSaver* saver = DataSaver::Instance();
    // Without a saver the count reads 0, so the text still works and a positive CheckoutsNumber is
    // not met.
    return saver ? saver->GetCheckouts() : 0;
}
} // namespace

void CheckoutObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    if (GameManager* game = GameManager::Instance()) {
        source_ = game;
        token_ = game->OnCheckoutDone.Add(this, &CheckoutObjective::ChceckoutDone);
    } else {
        engine::Log::Warning("CheckoutObjective " + gameObject()->name + ": there is no game manager to watch");
    }
}

// With CheckoutsNumber 20, a saved count of 19 only sends the notification; at 20 stepCompleted is
// set first, so the notification already finds it.
void CheckoutObjective::ChceckoutDone() {
    if (SavedCheckouts() >= CheckoutsNumber) {
        stepCompleted = true;
    }
    // Also when not done yet: the panel's text shows the progress.
    NotifyTutorial();
}

std::string CheckoutObjective::GetDesctiption() {
    return PlayerObjective::GetDesctiption() + " " + std::to_string(SavedCheckouts()) + "/" +
           std::to_string(CheckoutsNumber);
}

void CheckoutObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void CheckoutObjective::OnDestroy() { Unsubscribe(); }

void CheckoutObjective::Unsubscribe() {
    if (source_) {
        source_->OnCheckoutDone.Remove(token_);
    }
    source_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
