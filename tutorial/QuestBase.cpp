/*
 * Keeps a quest's link to its counted event and to the saved progress. Counted values go through
 * AddProgress to QuestsManager, which changes the record; the text and the completion test read
 * that record back, since the quest holds no counter itself. Completion or destruction ends the
 * subscription.
 */
#include "tutorial/QuestBase.h"

#include "core/save/DataSaver.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "tutorial/QuestsManager.h"

namespace shopfloor::tutorial {

namespace {
const bool priceTypes = engine::RegisterEnum<QuestBase::PriceType>(
    "QuestBase.PriceType", {{"Money", QuestBase::PriceType::Money}, {"Premium", QuestBase::PriceType::Premium}});
const auto registration = engine::RegisterComponent<QuestBase>("QuestBase")
                              .Base<PlayerObjective>()
                              .Field("Id", &QuestBase::Id)
                              .Field("RewardType", &QuestBase::RewardType)
                              .Field("RewardValue", &QuestBase::RewardValue)
                              .Field("requiredProgress", &QuestBase::requiredProgress);

float SavedProgress() {
    DataSaver* saver = DataSaver::Instance();
    return saver ? saver->GetQuestsData().QuestProgress : 0.0f;
}
} // namespace

void QuestBase::HandleDone() {
    PlayerObjective::HandleDone();
    StopListening();
}

// A quest that dies while active must not leave its handler on an event that outlives it.
void QuestBase::OnDestroy() {
    StopListening();
    PlayerObjective::OnDestroy();
}

void QuestBase::StopListening() {
    if (stopListening_) {
        // The member is emptied before the call, so a nested or repeated StopListening finds
        // nothing left to remove.
        auto stop = std::move(stopListening_);
        stopListening_ = nullptr;
        stop();
    }
}

void QuestBase::AddProgress(float value) {
    QuestsManager* manager = QuestsManager::Instance();
    if (manager && manager->activeQuest.Get() == this) {
        // This call can run through to CompleteActiveQuest and HandleDone, so the subscription may
        // already be gone when it returns.
        manager->IncreaseActiveQuestProgress(value);
    }
}

std::string QuestBase::GetDesctiption() {
    return PlayerObjective::GetDesctiption() + ": " + Money::FormatWhole(SavedProgress()) + "/" +
           Money::FormatWhole(requiredProgress);
}

// The record holds one progress value for all quests, so the answer only means something for the
// active one. Reaching the goal exactly is enough: 20 of 20 completes.
bool QuestBase::CanComplete() { return SavedProgress() >= requiredProgress; }

void QuestBase::ClaimReward() {
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("Quest " + Id + ": no game manager to pay the reward");
        return;
    }
    if (RewardType == PriceType::Premium) {
        game->IncreasePremium(RewardValue);
    } else {
        game->IncreaseDollars(static_cast<float>(RewardValue), true, 0.0f);
    }
}

} // namespace shopfloor::tutorial
