/*
 * Puts a hint or an error on the message line and takes it off again. A new message first goes
 * through CancelTimedHide, so at most one timer is pending and it belongs to the error on show.
 * After that the main line is placed, written and switched on, while the second line is either
 * filled or hidden. Only a timed error starts the HideAfter routine, which shares shouldHide and
 * pendingHide_ with the cancelling code.
 */
#include "core/ui/hud/MessageScreen.h"

#include "engine/content/Registration.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<MessageScreen>("MessageScreen")
                              .Base<BaseUIScreen>()
                              .Field("ActionName", &MessageScreen::ActionName)
                              .Field("InteractionHint", &MessageScreen::InteractionHint)
                              .Field("ExtraActionName", &MessageScreen::ExtraActionName)
                              .Field("ExtraInteractionHint", &MessageScreen::ExtraInteractionHint)
                              .Field("infoColor", &MessageScreen::infoColor)
                              .Field("errorCOlor", &MessageScreen::errorCOlor)
                              .Method("HideInfo", &MessageScreen::HideInfo)
                              .Method("OnSecondHintClick", &MessageScreen::OnSecondHintClick);
} // namespace

void MessageScreen::SetLine(const engine::Handle<engine::ui::Text>& text, const engine::Handle<engine::GameObject>& line,
                            const std::string& label, const engine::Color& color) {
    // The label and colour go in before the object is switched on, so the line does not come up
    // with the previous message. Text and line are checked separately; either may be missing.
    if (engine::ui::Text* t = text.Get()) {
        t->text = label;
        t->color = color;
    }
    if (engine::GameObject* go = line.Get()) {
        go->SetActive(true);
    }
}

void MessageScreen::HideLine(const engine::Handle<engine::GameObject>& line) {
    if (engine::GameObject* go = line.Get()) {
        go->SetActive(false);
    }
}

void MessageScreen::ShiftMessageLeft(bool left) {
    engine::GameObject* line = InteractionHint.Get();
    // Only x is written, so the authored height of the line is kept.
    if (engine::ui::RectTransform* rect = line ? engine::ui::RectTransform::Of(line) : nullptr) {
        rect->anchoredPosition.x = left ? LeftShift : 0.0f;
    }
}

void MessageScreen::CancelTimedHide() {
    shouldHide = false;
    if (pendingHide_) {
        StopCoroutine(pendingHide_);
        pendingHide_ = {};
    }
}

void MessageScreen::ShowInteractionPossible(const std::string& label, const std::string& extraLabel, bool left) {
    // An error's timer would otherwise hide this hint when it runs out.
    CancelTimedHide();
    ShiftMessageLeft(left);
    SetLine(ActionName, InteractionHint, label, infoColor);
    if (!extraLabel.empty()) {
        SetLine(ExtraActionName, ExtraInteractionHint, extraLabel, infoColor);
    } else {
        // A hint shown earlier may have left the second line on.
        HideLine(ExtraInteractionHint);
    }
}

void MessageScreen::ShowError(const std::string& label, bool left, float seconds) {
    CancelTimedHide();
    HideLine(ExtraInteractionHint);
    ShiftMessageLeft(left);
    SetLine(ActionName, InteractionHint, label, errorCOlor);
    if (seconds > 0.0f) {
        // Set before the routine starts, because HideAfter hides the main line only if the flag is
        // still set when its wait ends. With 0 or negative seconds neither is touched.
        shouldHide = true;
        pendingHide_ = StartCoroutine(HideAfter(seconds));
    }
}

void MessageScreen::HideInfo() {
    CancelTimedHide();
    HideLine(InteractionHint);
    HideLine(ExtraInteractionHint);
}

engine::Routine MessageScreen::HideAfter(float seconds) {
    HideLine(ExtraInteractionHint);
    co_await engine::WaitForSeconds(seconds);
    // The wait is over, so the handle is dropped; a later CancelTimedHide then has no finished
    // routine to stop.
    pendingHide_ = {};
    if (shouldHide) {
        HideLine(InteractionHint);
    }
}

} // namespace shopfloor
