/*
 * Completes a tutorial step on the first click of any live button in a list, with an optional hand
 * pointing at one of them. Activation rebuilds the listeners and then shows the hand; hand-in
 * removes the listeners, hides the hand and stops a waiting notification. If no button is live,
 * the step is marked completed straight away and the tutorial is notified on the next frame.
 * Derived steps can fill ButtonsToCheck before calling SetActive here.
 */
#include "tutorial/objectives/PressButtonObjective.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PressButtonObjective>("PressButtonObjective")
                              .Base<PlayerObjective>()
                              .Field("ButtonsToCheck", &PressButtonObjective::ButtonsToCheck)
                              .Field("ButtonIndexToFocus", &PressButtonObjective::ButtonIndexToFocus)
                              .Field("HandShift", &PressButtonObjective::HandShift)
                              .Field("HandRotation", &PressButtonObjective::HandRotation);
} // namespace

void PressButtonObjective::SetActive() {
    PlayerObjective::SetActive();
    // Without this, a second activation would leave two listeners on the same button.
    RemoveListeners();
    for (const auto& button : ButtonsToCheck) {
        if (button) {
            listened_.push_back({button, button->onClick.Add(this, &PressButtonObjective::ButtonClicked)});
        }
    }
    if (listened_.empty()) {
        engine::Log::Warning("PressButtonObjective " + gameObject()->name + ": no button to press, the step is done");
        stepCompleted = true;
        pendingNotify_ = StartCoroutine(NotifyNextFrame());
        return;
    }
    TutorialManager* manager = TutorialManager::Instance();
    // The index counts positions in ButtonsToCheck, missing entries included: with [missing, A],
    // index 1 points at A and index 0 shows no hand. The cast keeps the comparison signed.
    if (manager && ButtonIndexToFocus >= 0 && ButtonIndexToFocus < static_cast<int>(ButtonsToCheck.size())) {
        if (engine::ui::Button* focused = ButtonsToCheck[ButtonIndexToFocus].Get()) {
            if (auto* rect = focused->GetComponent<engine::ui::RectTransform>()) {
                manager->ShowGuiHand(rect, HandShift, HandRotation, false);
            }
        }
    }
}

void PressButtonObjective::ButtonClicked() {
    engine::Log::Info("Button clicked tutorial");
    CompleteStep();
}

void PressButtonObjective::HandleDone() {
    PlayerObjective::HandleDone();
    RemoveListeners();
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->HideGuiHand();
    }
    // Still set only if the hand-in came before the routine's frame; stopping it prevents a late
    // notification.
    if (pendingNotify_) {
        StopCoroutine(pendingNotify_);
        pendingNotify_ = {};
    }
}

void PressButtonObjective::OnDestroy() { RemoveListeners(); }

void PressButtonObjective::RemoveListeners() {
    for (Listened& entry : listened_) {
        // Buttons destroyed since activation are skipped; the list is emptied either way, so a
        // repeated call does nothing.
        if (entry.button) {
            entry.button->onClick.Remove(entry.token);
        }
    }
    listened_.clear();
}

engine::Routine PressButtonObjective::NotifyNextFrame() {
    co_await engine::NextFrame();
    // Cleared before notifying, because a hand-in caused by the notification would otherwise make
    // HandleDone stop the routine that is running it.
    pendingNotify_ = {};
    NotifyTutorial();
}

void PressButtonObjective::CheckAuthored(std::vector<std::string>& problems) const {
    if (ButtonsToCheck.empty()) {
        problems.push_back("ButtonsToCheck is empty");
        return;
    }
    // One live button is enough for the step to work, so missing entries are reported only when
    // the whole list is missing.
    for (const auto& button : ButtonsToCheck) {
        if (button) {
            return;
        }
    }
    for (size_t i = 0; i < ButtonsToCheck.size(); ++i) {
        problems.push_back("ButtonsToCheck[" + std::to_string(i) + "] is missing");
    }
}

} // namespace shopfloor::tutorial
