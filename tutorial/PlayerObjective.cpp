/*
 * Supplies the default behaviour of a step: activation, completion and restoring as done each fire
 * their authored callbacks, and the text comes from the localization key. CompleteStep records
 * completion and reports it to TutorialManager; without a manager the report is dropped.
 */
#include "tutorial/PlayerObjective.h"

#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

// Registers the authored fields, the protected text key among them.
struct PlayerObjectiveRegistration {
    // Sits in a struct that PlayerObjective befriends, because a constant at namespace scope could
    // not name the protected description member.
    static inline const auto registration = engine::RegisterComponent<PlayerObjective>("PlayerObjective")
                                                .Field("description", &PlayerObjective::description)
                                                .Field("TutorialObjective", &PlayerObjective::TutorialObjective)
                                                .Field("OnStepActivate", &PlayerObjective::OnStepActivate)
                                                .Field("OnStepBecameCompleted", &PlayerObjective::OnStepBecameCompleted)
                                                .Field("OnInactiveStep", &PlayerObjective::OnInactiveStep);
};

void PlayerObjective::SetActive() {
    // Cleared before the callbacks run, so a callback that completes the step is not undone.
    stepCompleted = false;
    OnStepActivate.Invoke();
}

void PlayerObjective::HandleDone() { OnStepBecameCompleted.Invoke(); }

std::string PlayerObjective::GetDesctiption() { return LocalizationManager::GetLocalizedString(description); }

void PlayerObjective::NotifyTutorial() {
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->NotifyObjetiveChanged();
    }
}

void PlayerObjective::CompleteStep() {
    stepCompleted = true;
    NotifyTutorial();
}

void PlayerObjective::OnCompletedAndInactiveStep() { OnInactiveStep.Invoke(); }

} // namespace shopfloor::tutorial
