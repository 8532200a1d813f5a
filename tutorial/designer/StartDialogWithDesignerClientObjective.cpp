/*
 * Waits for NegotiationsWithDesignerClientStarted and, if asked, keeps an arrow over an occupied
 * working chair. SetActive subscribes to the manager and to the chair class's shared sit and
 * get-up events; OnComplete ends the step, and HandleDone covers a completion that came another
 * way. The tokens double as state: a nonzero value means a handler is registered, and the Leave
 * methods return them to zero, so they can be called repeatedly.
 */
#include "tutorial/designer/StartDialogWithDesignerClientObjective.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "people/clients/StoreClient.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/objectives/InteractObjective.h"
#include "tutorial/steps/StepArrows.h"

namespace shopfloor::tutorial {

namespace {
using Step = StartDialogWithDesignerClientObjective;
const auto registration = engine::RegisterComponent<Step>("StartDialogWithDesignerClientObjective")
                              .Base<PlayerObjective>()
                              .Field("showArrow", &Step::showArrow)
                              .Field("arrowPosDiff", &Step::arrowPosDiff)
                              .Field("forceUseTargetTransformPosition", &Step::forceUseTargetTransformPosition);
} // namespace

void StartDialogWithDesignerClientObjective::SetActive() {
    PlayerObjective::SetActive();
    // Activation may come again on the same object; dropping old handlers first keeps one event
    // from being handled twice.
    LeaveNegotiations();
    LeaveChairs();
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        manager_ = manager;
        negotiationsToken_ = manager->NegotiationsWithDesignerClientStarted.Add(this, &Step::OnComplete);
    } else {
        engine::Log::Warning("StartDialogWithDesignerClientObjective: no DesignerJobManager, the talk cannot be heard");
    }
    if (!showArrow) {
        return;
    }
    sitToken_ = WorkingChairFurniture::OnClientSit.Add(this, &Step::OnClientSit);
    getUpToken_ = WorkingChairFurniture::OnClientGetUp.Add(this, &Step::OnClientGetUp);
    // A client who sat down before the step began raises no sit event of its own.
    if (WorkingChairFurniture* chair = ChairWithSeatedDesignerClient()) {
        ShowArrowOn(chair);
    }
}

void StartDialogWithDesignerClientObjective::HandleDone() {
    PlayerObjective::HandleDone();
    LeaveNegotiations();
    // Handed in without the talk (an authored completion): the chairs are not watched any longer.
    if (sitToken_ != 0) {
        LeaveChairs();
        StepArrows::HideAll();
    }
}

void StartDialogWithDesignerClientObjective::OnDestroy() {
    LeaveNegotiations();
    LeaveChairs();
    PlayerObjective::OnDestroy();
}

void StartDialogWithDesignerClientObjective::OnComplete() {
    if (showArrow) {
        // The chairs are left before CompleteStep, so a HandleDone that follows finds sitToken_ at
        // 0 and does not hide the arrows a second time.
        LeaveChairs();
        StepArrows::HideAll();
    }
    CompleteStep();
}

void StartDialogWithDesignerClientObjective::OnClientSit(WorkingChairFurniture* chair) { ShowArrowOn(chair); }

void StartDialogWithDesignerClientObjective::OnClientGetUp(WorkingChairFurniture* /*chair*/) { StepArrows::HideAll(); }

void StartDialogWithDesignerClientObjective::ShowArrowOn(WorkingChairFurniture* chair) {
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial || !chair) {
        return;
    }
    tutorial->ShowTutorialArrow(InteractObjective::GetArrowPos(chair->transform(), forceUseTargetTransformPosition, arrowPosDiff),
                                chair->transform());
}

// Goes through the environment to its store, either of which may be missing, and stops at the
// first match. Null means no arrow for now; a later sit event can still bring one.
WorkingChairFurniture* StartDialogWithDesignerClientObjective::ChairWithSeatedDesignerClient() {
    Environment* environment = Environment::Instance();
    Store* store = environment ? environment->Store.Get() : nullptr;
    if (!store) {
        return nullptr;
    }
    for (WorkingChairFurniture* chair : store->GetChairFurniture()) {
        const StoreClient* client = chair ? chair->SittingClient() : nullptr;
        if (client && client->GetDesignerClient()) {
            return chair;
        }
    }
    return nullptr;
}

// Removal needs both a manager behind the handle and a held token. Handle and token are cleared in
// any case, so a manager that has gone leaves no stale token behind.
void StartDialogWithDesignerClientObjective::LeaveNegotiations() {
    if (DesignerJobManager* manager = manager_.Get(); manager && negotiationsToken_ != 0) {
        manager->NegotiationsWithDesignerClientStarted.Remove(negotiationsToken_);
    }
    manager_ = nullptr;
    negotiationsToken_ = 0;
}

// The chair events are static and can outlive this step, so a handler left in them could be called
// on a destroyed object.
void StartDialogWithDesignerClientObjective::LeaveChairs() {
    if (sitToken_ != 0) {
        WorkingChairFurniture::OnClientSit.Remove(sitToken_);
    }
    if (getUpToken_ != 0) {
        WorkingChairFurniture::OnClientGetUp.Remove(getUpToken_);
    }
    sitToken_ = 0;
    getUpToken_ = 0;
}

} // namespace shopfloor::tutorial
