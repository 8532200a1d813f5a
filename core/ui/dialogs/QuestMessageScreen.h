#pragma once
#include <optional>
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/Routine.h"
#include "tutorial/QuestBase.h"

namespace engine::ui {
class CanvasGroup;
class Text;
} // namespace engine::ui

namespace shopfloor {

// The quest banner: the running quest with its reward, then the completed look that hides itself
// a little later.
class QuestMessageScreen : public BaseUIScreen {
public:
    // The reward kinds of the quests.
    using PriceType = tutorial::QuestBase::PriceType;

    // Authored; the code does not write it.
    engine::Handle<engine::ui::Text> Title;
    engine::Handle<engine::ui::Text> ContentText;
    engine::Handle<engine::ui::Text> RewardText;
    // The banner body, punched on completion.
    engine::Handle<engine::Transform> Content;
    engine::Handle<engine::ui::CanvasGroup> activeQuestGroup;
    engine::Handle<engine::ui::CanvasGroup> completedQuestGroup;
    engine::Handle<engine::ui::Text> rewardTextInCompletedGroup;

    // Seconds the completed banner stays before it hides.
    static constexpr float CompletedHideDelay = 2.0f;

    // The running quest. A completed banner waiting to hide stays up for it.
    void ShowMessage(const std::string& content, PriceType rewardType, int rewardValue);
    void OnCompletedQuest();

    // The reward line for a reward kind and value; none for a kind that has no line.
    static std::optional<std::string> RewardLine(PriceType rewardType, int rewardValue);

private:
    engine::Routine DelayedHide();
    void CancelPendingHide();

    engine::RoutineHandle pendingHide_;
};

} // namespace shopfloor
