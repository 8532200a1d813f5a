#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Event.h"

namespace shopfloor::tutorial {

class QuestBase;

// Keeps at most one quest active, counts its progress in the saved quest record and pays the
// reward on completion. No quest starts by itself: the day-clock hook only logs.
class QuestsManager : public Singleton<QuestsManager> {
public:
    std::vector<engine::Handle<QuestBase>> allQuests;
    engine::Handle<QuestBase> activeQuest;

    void OnDestroy() override;

    // Restores the quest active in the saved record and listens to the day clock.
    void Init();
    void ActiveNewRandomQuest();
    void IncreaseActiveQuestProgress(float value);
    void CompleteActiveQuestForTesting();
    float GetActiveQuestProgress();
    std::string GetLastQuestId();

    void ActiveQuest(QuestBase* quest);
    void StartNewQuest(QuestBase* quest);
    QuestBase* GetRandomQuest();
    void UpdateLabels();
    void NotifyQuestProgressChanged();
    void CompleteActiveQuest();
    void TryActiveNewRandomQuest();

private:
    engine::Event<>::Token dayBeginToken_ = 0;
    engine::Event<>::Token dayInHalfToken_ = 0;
};

} // namespace shopfloor::tutorial
