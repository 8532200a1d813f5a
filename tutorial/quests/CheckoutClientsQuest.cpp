/*
 * Turns the game manager's checkout event into quest progress, from activation on.
 */
#include "tutorial/quests/CheckoutClientsQuest.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<CheckoutClientsQuest>("CheckoutClientsQuest").Base<QuestBase>();
} // namespace

void CheckoutClientsQuest::SetActive() {
    QuestBase::SetActive();
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("CheckoutClientsQuest " + Id + ": no game manager to count from");
        return;
    }
    // Adds 1 whatever the size of the checkout, so the default requirement of 20 stands for twenty
    // checkouts.
    Listen(game, game->OnCheckoutDone, [this]() { AddProgress(1.0f); });
}

} // namespace shopfloor::tutorial
