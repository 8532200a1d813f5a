/*
 * Turns the game manager's product-sale event into quest progress, from activation on.
 */
#include "tutorial/quests/SellProductsQuest.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<SellProductsQuest>("SellProductsQuest").Base<QuestBase>();
} // namespace

void SellProductsQuest::SetActive() {
    QuestBase::SetActive();
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("SellProductsQuest " + Id + ": no game manager to count from");
        return;
    }
    // Progress grows by products, not by sales: an event that reports 5 products adds 5.0 in one
    // go.
    Listen(game, game->OnProductsSell, [this](int count) { AddProgress(static_cast<float>(count)); });
}

} // namespace shopfloor::tutorial
