#include "tutorial/quests/IncreaseStoreLevelQuest.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<IncreaseStoreLevelQuest>("IncreaseStoreLevelQuest").Base<QuestBase>();
} // namespace

void IncreaseStoreLevelQuest::SetActive() {
    QuestBase::SetActive();
    Listen(nullptr, GameManager::StoreLevelChanged, [this] { AddProgress(1.0f); });
}

// The level is the store's own counter; a count of levels gained reads oddly beside it.
std::string IncreaseStoreLevelQuest::GetDesctiption() { return PlayerObjective::GetDesctiption(); }

} // namespace shopfloor::tutorial
