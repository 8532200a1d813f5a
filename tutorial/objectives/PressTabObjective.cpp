/*
 * Completes a tutorial step when a listed tab is pressed, whether it is a tab button with a click
 * event or a plain toggle. Activation subscribes to the event that suits the tab and records the
 * choice in listened_, so that RemoveListeners can later take the token from the same event.
 * Hand-in drops the listeners, hides the hand and cancels a waiting notification. With no live tab
 * the step is completed at once and the tutorial is told a frame later.
 */
#include "tutorial/objectives/PressTabObjective.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PressTabObjective>("PressTabObjective")
                              .Base<PlayerObjective>()
                              .Field("TabsToCheck", &PressTabObjective::TabsToCheck)
                              .Field("TabIndexToFocus", &PressTabObjective::TabIndexToFocus)
                              .Field("HandShift", &PressTabObjective::HandShift)
                              .Field("HandRotation", &PressTabObjective::HandRotation);
} // namespace

void PressTabObjective::SetActive() {
    PlayerObjective::SetActive();
    RemoveListeners();
    for (const auto& tab : TabsToCheck) {
        if (!tab) {
            continue;
        }
        if (auto* tabButton = dynamic_cast<engine::ui::TabButton*>(tab.Get())) {
            listened_.push_back({tab, tabButton->onClick.Add(this, &PressTabObjective::ButtonClicked), true});
        } else {
            // A plain toggle reports both directions, so the lambda passes on only the change to
            // on; switching a tab off does not complete the step.
            listened_.push_back({tab, tab->onValueChanged.Add([this](bool on) {
                                     if (on) {
                                         ButtonClicked();
                                     }
                                 }),
                                 false});
        }
    }
    if (listened_.empty()) {
        engine::Log::Warning("PressTabObjective " + gameObject()->name + ": no tab to press, the step is done");
        stepCompleted = true;
        pendingNotify_ = StartCoroutine(NotifyNextFrame());
        return;
    }
    TutorialManager* manager = TutorialManager::Instance();
    // The index refers to TabsToCheck, not to listened_, so missing entries do not shift it: with
    // [missing, A], index 1 is A.
    if (manager && TabIndexToFocus >= 0 && TabIndexToFocus < static_cast<int>(TabsToCheck.size())) {
        if (engine::ui::Toggle* focused = TabsToCheck[TabIndexToFocus].Get()) {
            if (auto* rect = focused->GetComponent<engine::ui::RectTransform>()) {
                manager->ShowGuiHand(rect, HandShift, HandRotation, false);
            }
        }
    }
}

void PressTabObjective::ButtonClicked() {
    engine::Log::Info("Tab clicked tutorial");
    CompleteStep();
}

void PressTabObjective::HandleDone() {
    PlayerObjective::HandleDone();
    RemoveListeners();
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->HideGuiHand();
    }
    // A hand-in before the next frame stops the routine, so the tutorial is not notified for a
    // step already handed in.
    if (pendingNotify_) {
        StopCoroutine(pendingNotify_);
        pendingNotify_ = {};
    }
}

// The listeners hold this objective's address, so they must be gone before it is.
void PressTabObjective::OnDestroy() { RemoveListeners(); }

void PressTabObjective::RemoveListeners() {
    for (Listened& entry : listened_) {
        if (!entry.tab) {
            continue;
        }
        if (entry.clickEvent) {
            // The cast needs no check: clickEvent is set only for entries whose dynamic_cast to
            // TabButton succeeded during activation. Removing the token from onValueChanged
            // instead would leave the click listener in place.
            static_cast<engine::ui::TabButton*>(entry.tab.Get())->onClick.Remove(entry.token);
        } else {
            entry.tab->onValueChanged.Remove(entry.token);
        }
    }
    listened_.clear();
}

engine::Routine PressTabObjective::NotifyNextFrame() {
    co_await engine::NextFrame();
    // The handle must be empty before the notification, since HandleDone may run inside it and
    // would stop this very routine.
    pendingNotify_ = {};
    NotifyTutorial();
}

void PressTabObjective::CheckAuthored(std::vector<std::string>& problems) const {
    if (TabsToCheck.empty()) {
        problems.push_back("TabsToCheck is empty");
        return;
    }
    // A single live tab makes the list usable. Otherwise each missing entry is reported by
    // position, so two missing tabs give TabsToCheck[0] and TabsToCheck[1].
    for (const auto& tab : TabsToCheck) {
        if (tab) {
            return;
        }
    }
    for (size_t i = 0; i < TabsToCheck.size(); ++i) {
        problems.push_back("TabsToCheck[" + std::to_string(i) + "] is missing");
    }
}

} // namespace shopfloor::tutorial
