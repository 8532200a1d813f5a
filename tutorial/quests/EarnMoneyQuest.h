#pragma once
#include "tutorial/QuestBase.h"

namespace shopfloor::tutorial {

// Earn money: the income of every checkout, paid job and claimed designer order counts.
class EarnMoneyQuest : public QuestBase {
public:
    EarnMoneyQuest() { requiredProgress = 20.0f; }

    void SetActive() override;
};

} // namespace shopfloor::tutorial
