#pragma once
#include <string>

#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"

namespace shopfloor {

// The designer client's order: the generic yes/no question with a description, the estimated
// cost and the reward.
class AcceptOrderDialog : public AcceptOrRejectGenericDialog {
public:
    engine::Handle<engine::ui::Text> descriptionText;
    engine::Handle<engine::ui::Text> costText;
    engine::Handle<engine::ui::Text> rewardText;

    void SetTexts(const std::string& description, const std::string& cost, const std::string& reward);
    // The cost and reward lines are shown or hidden together.
    void SetCostAndRewardTextsActive(bool value);
};

} // namespace shopfloor
