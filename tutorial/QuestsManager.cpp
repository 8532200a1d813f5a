#include "tutorial/QuestsManager.h"

#include "core/save/DataSaver.h"
#include "core/GameTimeManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tutorial/QuestBase.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<QuestsManager>("QuestsManager")
                              .Field("allQuests", &QuestsManager::allQuests)
                              .Method("ActiveNewRandomQuest", &QuestsManager::ActiveNewRandomQuest)
                              .Method("CompleteActiveQuestForTesting", &QuestsManager::CompleteActiveQuestForTesting);

// The saved record, changed by fn and handed back (the save system gives out a copy); it
// reaches the file with the next save.
template <class F>
void ChangeRecord(F fn) {
    if (DataSaver* saver = DataSaver::Instance()) {
        QuestDatabox record = saver->GetQuestsData();
        fn(record);
        saver->SetQuestsData(record);
    }
}
} // namespace

void QuestsManager::OnDestroy() {
    if (dayBeginToken_ != 0) {
        GameTimeManager::DayBegin.Remove(dayBeginToken_);
        GameTimeManager::DayInHalf.Remove(dayInHalfToken_);
        dayBeginToken_ = dayInHalfToken_ = 0;
    }
}

void QuestsManager::Init() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("QuestsManager.Init: no saved game to restore the quest from");
        return;
    }
    const std::string activeId = saver->GetQuestsData().ActiveQuestId;
    if (!activeId.empty()) {
        for (const auto& quest : allQuests) {
            if (quest && quest->Id == activeId) {
                ActiveQuest(quest.Get());
                break;
            }
        }
    }
    if (dayBeginToken_ == 0) {
        dayBeginToken_ = GameTimeManager::DayBegin.Add([this] { TryActiveNewRandomQuest(); });
        dayInHalfToken_ = GameTimeManager::DayInHalf.Add([this] { TryActiveNewRandomQuest(); });
    }
}

void QuestsManager::TryActiveNewRandomQuest() { engine::Log::Info("TRY ACTIVE NEW RANDOM QUEST"); }

void QuestsManager::ActiveQuest(QuestBase* quest) {
    activeQuest = quest;
    quest->SetActive();
    UpdateLabels();
    engine::Log::Info("ACTIVE QUEST: " + quest->Id);
}

void QuestsManager::StartNewQuest(QuestBase* quest) {
    ActiveQuest(quest);
    ChangeRecord([&](QuestDatabox& record) {
        record.QuestProgress = 0.0f;
        record.ActiveQuestId = quest->Id;
    });
    UpdateLabels();
}

QuestBase* QuestsManager::GetRandomQuest() {
    std::vector<QuestBase*> candidates;
    for (const auto& quest : allQuests) {
        if (quest && quest->IsAvailable()) {
            candidates.push_back(quest.Get());
        }
    }
    // With a single candidate the quest completed last may come again.
    const std::string last = GetLastQuestId();
    if (candidates.size() > 1 && !last.empty()) {
        std::erase_if(candidates, [&](QuestBase* q) { return q->Id == last; });
    }
    if (candidates.empty()) {
        return nullptr;
    }
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void QuestsManager::ActiveNewRandomQuest() {
    if (QuestBase* quest = GetRandomQuest()) {
        StartNewQuest(quest);
    }
}

void QuestsManager::IncreaseActiveQuestProgress(float value) {
    ChangeRecord([&](QuestDatabox& record) { record.QuestProgress += value; });
    if (activeQuest && activeQuest->CanComplete()) {
        activeQuest->Complete();
    }
    NotifyQuestProgressChanged();
}

void QuestsManager::NotifyQuestProgressChanged() {
    UpdateLabels();
    if (!activeQuest || !activeQuest->IsCompleted()) {
        return;
    }
    CompleteActiveQuest();
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayGameEffect(GameplayEffect::TUTORIAL_DONE);
    }
}

void QuestsManager::CompleteActiveQuest() {
    QuestBase* quest = activeQuest.Get();
    if (!quest) {
        return;
    }
    const std::string id = quest->Id;
    quest->HandleDone();
    activeQuest.Reset();
    // The record is closed before the reward, whose payment saves at once: a file still naming
    // the quest active at its goal would pay it again after a restart.
    ChangeRecord([&](QuestDatabox& record) {
        record.QuestProgress = 0.0f;
        record.LastCompletedQuestId = id;
        record.ActiveQuestId.clear();
    });
    quest->ClaimReward();
}

void QuestsManager::CompleteActiveQuestForTesting() {
    if (activeQuest) {
        activeQuest->Complete();
        NotifyQuestProgressChanged();
    }
}

float QuestsManager::GetActiveQuestProgress() {
    DataSaver* saver = DataSaver::Instance();
    return saver ? saver->GetQuestsData().QuestProgress : 0.0f;
}

std::string QuestsManager::GetLastQuestId() {
    DataSaver* saver = DataSaver::Instance();
    return saver ? saver->GetQuestsData().LastCompletedQuestId : std::string();
}

// The quest banner joins once the quest message screen is part of the game's screens.
void QuestsManager::UpdateLabels() {}

} // namespace shopfloor::tutorial
