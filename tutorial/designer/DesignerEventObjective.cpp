/*
 * Completes a step when one event of the job manager is raised, the derived class choosing the
 * event through WatchedEvent. Activation keeps the manager and the token, which hand-in and
 * destruction need to unsubscribe.
 */
#include "tutorial/designer/DesignerEventObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<DesignerEventObjective>("DesignerEventObjective").Base<PlayerObjective>();
} // namespace

void DesignerEventObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Warning("DesignerEventObjective: no DesignerJobManager, the step cannot hear the job");
        return;
    }
    manager_ = manager;
    // The lambda holds a raw this, so it must be removed before the object dies. OnComplete is
    // virtual, so a derived override runs.
    token_ = WatchedEvent(*manager).Add([this] { OnComplete(); });
}

void DesignerEventObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void DesignerEventObjective::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void DesignerEventObjective::OnComplete() { CompleteStep(); }

void DesignerEventObjective::Unsubscribe() {
    if (DesignerJobManager* manager = manager_.Get(); manager && token_ != 0) {
        // WatchedEvent must return the same event as at Add, since the token belongs to that one.
        WatchedEvent(*manager).Remove(token_);
    }
    manager_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
