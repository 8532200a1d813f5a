#include "tutorial/QuestsManager.h"

#include "core/save/DataSaver.h"
#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/QuestMessageScreen.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tutorial/QuestBase.h"
#include "tutorial/TutorialManager.h"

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

QuestMessageScreen* Banner() {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    return ui ? ui->QuestScreen.Get() : nullptr;
}

// No tutorial in the scene leaves no lesson to wait for.
bool TutorialDone() {
    TutorialManager* tutorial = TutorialManager::Instance();
    return !tutorial || tutorial->IsCompleted();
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

// The lesson's last step starts the first quest; after that the day clock starts the next one
// once the last is done, one at a time. During the lesson the banner would compete with the
// tutorial panel, and a store that never had a quest keeps its days as they were.
void QuestsManager::TryActiveNewRandomQuest() {
    engine::Log::Info("TRY ACTIVE NEW RANDOM QUEST");
    if (!activeQuest && TutorialDone() && !GetLastQuestId().empty()) {
        ActiveNewRandomQuest();
    }
}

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
    // Progress belongs to the running quest; with none (a saved id naming no quest among them)
    // the record stays as it was saved.
    if (!activeQuest) {
        return;
    }
    ChangeRecord([&](QuestDatabox& record) { record.QuestProgress += value; });
    if (activeQuest->CanComplete()) {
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
    if (QuestMessageScreen* banner = Banner()) {
        banner->OnCompletedQuest();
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

void QuestsManager::UpdateLabels() {
    QuestBase* quest = activeQuest.Get();
    QuestMessageScreen* banner = Banner();
    if (quest && banner) {
        banner->ShowMessage(quest->GetDesctiption(), quest->RewardType, quest->RewardValue);
    }
}

} // namespace shopfloor::tutorial
