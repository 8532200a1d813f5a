#pragma once
#include <string>

#include "tutorial/PlayerObjective.h"

namespace shopfloor::tutorial {

// A counter goal beside the tutorial, with a reward in money or premium currency. Its progress
// lives in the saved quest record while it is the active quest.
class QuestBase : public PlayerObjective {
public:
    // The currency of a reward (the store services' price kinds, in the same order).
    enum class PriceType { Money = 0, Premium = 1 };

    std::string Id;
    PriceType RewardType = PriceType::Money;
    int RewardValue = 0;
    float requiredProgress = 20.0f;

    // "<text>: <progress>/<required>", whole numbers.
    std::string GetDesctiption() override;
    virtual bool IsAvailable() { return true; }
    // The saved progress has reached requiredProgress.
    bool CanComplete();
    void ClaimReward();
};

} // namespace shopfloor::tutorial
