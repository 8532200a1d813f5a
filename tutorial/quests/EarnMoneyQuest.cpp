#include "tutorial/quests/EarnMoneyQuest.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<EarnMoneyQuest>("EarnMoneyQuest").Base<QuestBase>();
} // namespace

void EarnMoneyQuest::SetActive() {
    QuestBase::SetActive();
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("EarnMoneyQuest " + Id + ": no game manager to count from");
        return;
    }
    Listen(game, game->OnMoneyEarn, [this](float amount) {
        // A checkout that gave back more change than it took in earned nothing; progress only grows.
        if (amount > 0.0f) {
            AddProgress(amount);
        }
    });
}

} // namespace shopfloor::tutorial
