#pragma once
#include <string>

#include "tutorial/QuestBase.h"

namespace shopfloor::tutorial {

// Raise the store level: one step per level; its text shows no progress.
class IncreaseStoreLevelQuest : public QuestBase {
public:
    IncreaseStoreLevelQuest() { requiredProgress = 20.0f; }

    void SetActive() override;
    std::string GetDesctiption() override;
};

} // namespace shopfloor::tutorial
