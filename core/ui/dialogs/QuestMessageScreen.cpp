/*
 * Drives a quest banner with two overlaid looks, active and completed, of which one is made
 * visible through the alpha of its group. ShowMessage fills the texts and selects the active look;
 * OnCompletedQuest switches to the completed look and starts a coroutine that hides the banner
 * after a delay. Both share the handle of that coroutine and cancel a pending hide first, so at
 * most one is waiting.
 */
#include "core/ui/dialogs/QuestMessageScreen.h"

#include <glm/vec3.hpp>

#include "core/LocalizationManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/localization/TextFormat.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<QuestMessageScreen>("QuestMessageScreen")
                              .Base<BaseUIScreen>()
                              .Field("Title", &QuestMessageScreen::Title)
                              .Field("ContentText", &QuestMessageScreen::ContentText)
                              .Field("RewardText", &QuestMessageScreen::RewardText)
                              .Field("Content", &QuestMessageScreen::Content)
                              .Field("activeQuestGroup", &QuestMessageScreen::activeQuestGroup)
                              .Field("completedQuestGroup", &QuestMessageScreen::completedQuestGroup)
                              .Field("rewardTextInCompletedGroup", &QuestMessageScreen::rewardTextInCompletedGroup)
                              .Method("OnCompletedQuest", &QuestMessageScreen::OnCompletedQuest);

void SetAlpha(const engine::Handle<engine::ui::CanvasGroup>& group, float alpha) {
    if (group) {
        group->alpha = alpha;
    }
}

} // namespace

// Placeholder {0} takes the localized reward word and {1} the value. With the word "Reward", Money
// and 50 the line is "Reward: <color=#129A04>$50</color>"; the dollar sign is plain text in the
// pattern.
std::optional<std::string> QuestMessageScreen::RewardLine(PriceType rewardType, int rewardValue) {
    const char* pattern = nullptr;
    switch (rewardType) {
    case PriceType::Premium:
        pattern = "{0}: {1} <sprite=1>";
        break;
    case PriceType::Money:
        pattern = "{0}: <color=#129A04>${1}</color>";
        break;
    }
    // A kind that matches no case leaves the pattern null, which the caller sees as having no
    // line.
    if (!pattern) {
        return std::nullopt;
    }
    return engine::FormatText(pattern, engine::FormatArgs::Positional({LocalizationManager::GetLocalizedString("UI_REWARD"),
                                                                        std::to_string(rewardValue)}));
}

void QuestMessageScreen::ShowMessage(const std::string& content, PriceType rewardType, int rewardValue) {
    // Has to be tested before Show makes the banner visible. A message that replaces one already
    // on screen stays silent.
    if (!IsVisible()) {
        if (SoundEngine* sound = SoundEngine::Instance()) {
            sound->PlayUIClip(UIClipType::NOTIFICATION);
        }
    }
    // The hide of an earlier completion would take the new quest's banner away with it.
    CancelPendingHide();
    // Both groups are set because an earlier completion left them the other way round.
    SetAlpha(activeQuestGroup, 1.0f);
    SetAlpha(completedQuestGroup, 0.0f);
    Show();
    if (ContentText) {
        ContentText->SetText(content);
    }
    const std::optional<std::string> line = RewardLine(rewardType, rewardValue);
    // Without a line the new content is already shown, and both reward labels keep the text they
    // had.
    if (!line) {
        return;
    }
    if (RewardText) {
        RewardText->SetText(*line);
    }
    if (rewardTextInCompletedGroup) {
        // Copies what the active label now holds, so both looks show the same reward, and uses the
        // line directly when there is no active label.
        rewardTextInCompletedGroup->SetText(RewardText ? RewardText->text : *line);
    }
}

void QuestMessageScreen::OnCompletedQuest() {
    if (Content) {
        engine::Tween::PunchScale(Content.Get(), glm::vec3(0.1f), 0.5f, 5, 1.0f);
    }
    SetAlpha(activeQuestGroup, 0.0f);
    SetAlpha(completedQuestGroup, 1.0f);
    // One pending hide: a second completion counts from its own moment.
    CancelPendingHide();
    // The handle is kept so that the next message or completion can stop the wait. With the delay
    // of 2 seconds, completions at 0 and 1.5 seconds hide the banner once, at 3.5.
    pendingHide_ = StartCoroutine(DelayedHide());
}

engine::Routine QuestMessageScreen::DelayedHide() {
    co_await engine::WaitForSeconds(CompletedHideDelay);
    // Cleared before hiding, as the wait is over and a later cancel must not try to stop this
    // routine.
    pendingHide_ = {};
    Hide();
}

void QuestMessageScreen::CancelPendingHide() {
    if (pendingHide_) {
        StopCoroutine(pendingHide_);
        pendingHide_ = {};
    }
}

} // namespace shopfloor
