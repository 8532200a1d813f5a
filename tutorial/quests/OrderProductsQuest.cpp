/*
 * Turns the game manager's new-order event into quest progress, from activation on.
 */
#include "tutorial/quests/OrderProductsQuest.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<OrderProductsQuest>("OrderProductsQuest").Base<QuestBase>();
} // namespace

void OrderProductsQuest::SetActive() {
    QuestBase::SetActive();
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("OrderProductsQuest " + Id + ": no game manager to count from");
        return;
    }
    // Progress grows by entries, not by orders: one order with 3 entries adds 3.0 towards the
    // required amount.
    Listen(game, game->OnNewOrders, [this](int entries) { AddProgress(static_cast<float>(entries)); });
}

} // namespace shopfloor::tutorial
