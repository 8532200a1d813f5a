/*
 * Completes a tutorial step on the next checkout the game manager reports after activation.
 * Without a game manager at activation nothing is subscribed, and the token stays 0.
 */
#include "tutorial/steps/PerformSingleCheckoutObjective.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration =
    engine::RegisterComponent<PerformSingleCheckoutObjective>("PerformSingleCheckoutObjective").Base<PlayerObjective>();
} // namespace

void PerformSingleCheckoutObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    if (GameManager* game = GameManager::Instance()) {
        game_ = game;
        token_ = game->OnCheckoutDone.Add(this, &PerformSingleCheckoutObjective::ChceckoutDone);
    }
}

void PerformSingleCheckoutObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void PerformSingleCheckoutObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void PerformSingleCheckoutObjective::ChceckoutDone() { CompleteStep(); }

void PerformSingleCheckoutObjective::Unsubscribe() {
    // The handle leads back to the manager that issued the token; if it is gone there is nothing
    // to remove, and both fields are just reset.
    if (GameManager* game = game_.Get(); game && token_ != 0) {
        game->OnCheckoutDone.Remove(token_);
    }
    game_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
