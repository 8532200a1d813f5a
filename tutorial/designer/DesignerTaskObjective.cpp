/*
 * Follows one task across house jobs as a cycle: wait for an order to start, follow the open task,
 * and wait again when the player exits the order. Derived classes supply the done test, the text
 * and the status handler, which is expected to call TaskStatusChanged. Completion can come from
 * that handler or from finding the task done as soon as it is looked at.
 */
#include "tutorial/designer/DesignerTaskObjective.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<DesignerTaskObjective>("DesignerTaskObjective").Base<PlayerObjective>();
constexpr float kAlreadyDoneDelay = 0.3f;
} // namespace

void DesignerTaskObjective::SetActive() {
    PlayerObjective::SetActive();
    LeaveAll();
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Warning("DesignerTaskObjective: no DesignerJobManager, the task cannot be followed");
        return;
    }
    manager_ = manager;
    // During a running job the start event has already been raised, so waiting for it would miss
    // this job.
    if (manager->whileDesigningHouse) {
        OnDesigningOrderActive();
        return;
    }
    startedToken_ = manager->DesigningOrderStarted.Add(this, &DesignerTaskObjective::InstanceOnDesigningOrderStarted);
}

void DesignerTaskObjective::OnDestroy() {
    LeaveAll();
    PlayerObjective::OnDestroy();
}

std::string DesignerTaskObjective::GetDesctiption() {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager || !manager->whileDesigningHouse) {
        return LocalizationManager::GetLocalizedString("UI_START_NEW_ORDER_TO_CONTINUE");
    }
    return TaskText(*manager);
}

void DesignerTaskObjective::OnDesigningOrderActive() {
    DesignerJobManager* manager = manager_.Get();
    if (!manager) {
        return;
    }
    // A task that is already done may raise no further status event, so it completes from here
    // after a short delay, or at once without a GameManager, and no status or exit listener is
    // added.
    if (IsTaskDone(*manager)) {
        if (GameManager* game = GameManager::Instance()) {
            game->DelayedAction(kAlreadyDoneDelay, this, [this] { OnComplete(); });
        } else {
            OnComplete();
        }
        return;
    }
    // Removal also runs the first time, when no handler exists yet, so a derived
    // RemoveStatusHandler must tolerate that.
    RemoveStatusHandler(*manager);
    AddStatusHandler(*manager);
    LeaveExitCompleted();
    exitToken_ = manager->ExitDesignerOrderCompleted.Add(this, &DesignerTaskObjective::InstanceOnExitDesignerOrder);
    OnFollowingTask(*manager);
}

void DesignerTaskObjective::InstanceOnDesigningOrderStarted() {
    LeaveOrderStarted();
    // The description depends on whether a job is running, so the panel is told before the task is
    // looked at.
    NotifyTutorial();
    OnDesigningOrderActive();
}

// The status handler is left in place here; the next order start removes it before adding it
// again, so it is not doubled.
void DesignerTaskObjective::InstanceOnExitDesignerOrder() {
    LeaveExitCompleted();
    NotifyTutorial();
    if (DesignerJobManager* manager = manager_.Get()) {
        LeaveOrderStarted();
        startedToken_ = manager->DesigningOrderStarted.Add(this, &DesignerTaskObjective::InstanceOnDesigningOrderStarted);
    }
}

void DesignerTaskObjective::OnComplete() {
    // Listeners go before CompleteStep, so a status change raised during completion does not
    // complete the step twice.
    LeaveAll();
    CompleteStep();
}

void DesignerTaskObjective::TaskStatusChanged() {
    const DesignerJobManager* manager = manager_.Get();
    if (!manager) {
        return;
    }
    // Read before the refresh, so nothing the refresh sets off can alter this decision.
    const bool done = IsTaskDone(*manager);
    NotifyTutorial();
    if (done) {
        OnComplete();
    }
}

// The leading space lets the result be appended straight to the task text: Progress(2, 5) gives "
// (2/5)".
std::string DesignerTaskObjective::Progress(int done, int total) {
    return " (" + std::to_string(done) + "/" + std::to_string(total) + ")";
}

void DesignerTaskObjective::LeaveOrderStarted() {
    if (DesignerJobManager* manager = manager_.Get(); manager && startedToken_ != 0) {
        manager->DesigningOrderStarted.Remove(startedToken_);
    }
    startedToken_ = 0;
}

void DesignerTaskObjective::LeaveExitCompleted() {
    if (DesignerJobManager* manager = manager_.Get(); manager && exitToken_ != 0) {
        manager->ExitDesignerOrderCompleted.Remove(exitToken_);
    }
    exitToken_ = 0;
}

// manager_ stays set, so this can run again and reach the derived removers with nothing left to
// remove.
void DesignerTaskObjective::LeaveAll() {
    LeaveOrderStarted();
    LeaveExitCompleted();
    if (DesignerJobManager* manager = manager_.Get()) {
        RemoveStatusHandler(*manager);
        RemoveOwnHandlers(*manager);
    }
}

} // namespace shopfloor::tutorial
