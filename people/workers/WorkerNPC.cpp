/*
 * Runs one worker character from candidate to departure. Setup stores its data and brain and walks
 * it to the waiting spot, StartWork switches the state to Working so that Update ticks the brain,
 * and GoHome or DestroyInstant ends it. Taps are routed by State: a candidate opens the hiring
 * screen, a working one opens the lay-off dialog or is handed to its brain. Both windows lock the
 * shared interaction input, and inputLocked_ records that this character holds it, so each way out
 * must release it. Callbacks that can outlive the character hold a handle and test it first.
 */
#include "people/workers/WorkerNPC.h"

#include <cstdio>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/behaviours/labels/WorkProgressor.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"
#include "people/walking/WalkingClient.h"
#include "people/workers/BuyWorkerScreen.h"
#include "people/workers/IWorkerBrain.h"
#include "people/workers/WorkerManager.h"
#include "people/workers/WorkerModel.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {

// OnCancelHire and OnHire are registered by name as well as being called from the hiring screen's
// callbacks, so renaming them also affects whatever looks them up by these strings.
const auto registration = engine::RegisterComponent<WorkerNPC>("WorkerNPC")
                              .Base<Interactable>()
                              .Field("_walkingClient", &WorkerNPC::_walkingClient)
                              .Field("_workerModel", &WorkerNPC::_workerModel)
                              .Field("_outline", &WorkerNPC::_outline)
                              .Field("_availableToHireObject", &WorkerNPC::_availableToHireObject)
                              .Field("_workProgressor", &WorkerNPC::_workProgressor)
                              .Method("OnCancelHire", &WorkerNPC::OnCancelHire)
                              .Method("OnHire", &WorkerNPC::OnHire);

// Null before the game manager exists or after it is gone, so callers test the result before
// reaching for a screen.
MainUIManager* Ui() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->MainUIManager() : nullptr;
}

void LockInteraction(bool flag) {
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->LockInput(flag);
    }
}

// The buffer bounds the text, and snprintf cuts off anything longer. For example, (1.5, 0, -2)
// becomes "(1.50, 0.00, -2.00)".
std::string Format(glm::vec3 v) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buffer;
}

} // namespace

WorkerNPC::WorkerNPC() { defaultAction = ActionType::TALK; }

// Defined here because the header just forward-declares IWorkerBrain, and the unique_ptr needs the
// complete type to delete it.
WorkerNPC::~WorkerNPC() = default;

std::string WorkerNPC::brainState() const { return _brain ? _brain->GetStateString() : std::string(); }

std::string WorkerNPC::service() const {
    return _baseData.WorkerService ? _baseData.WorkerService->ServiceID : std::string();
}

void WorkerNPC::Awake() {
    if (!_walkingClient) {
        _walkingClient = GetComponent<WalkingClient>();
    }
    if (!_workerModel) {
        _workerModel = GetComponentInChildren<WorkerModel>(true);
    }
    if (!_walkingClient) {
        engine::Log::Error("WorkerNPC '" + name() + "' has no WalkingClient; it cannot walk");
    }
    // The bar starts hidden, whatever its authored state.
    SetWorkProgressorActive(false);
}

// ---- Interactable -----------------------------------------------------------------------------

void WorkerNPC::ShowOutlineImpl(bool flag) {
    // With an outline component, highlighting and ReadyForInteraction change together here and the
    // base version is skipped; without one the base handles the flag.
    if (engine::Outline* o = _outline.Get()) {
        o->SetEnabled(flag);
        ReadyForInteraction = flag;
        return;
    }
    Interactable::ShowOutlineImpl(flag);
}

const ActionData* WorkerNPC::GetDefaultAction(InteractionSystem* source) {
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    return system ? system->GetAction(ActionType::TALK) : nullptr;
}

bool WorkerNPC::CanBeInteracted(InteractionSystem* source) {
    // A busy brain refuses the tap before the base rules are asked. This applies in any state, as
    // a candidate already owns its brain from Setup.
    if (_brain && _brain->IsBusy()) {
        return false;
    }
    return Interactable::CanBeInteracted(source);
}

void WorkerNPC::Update() {
    Interactable::Update();
    // A candidate's brain is not ticked: it is initialized in StartWork, which sets Working first.
    if (State == WorkerState::Working && _brain) {
        _brain->Tick();
    }
}

void WorkerNPC::OnInteractionAction(InteractionSystem*) {
    switch (State) {
    case WorkerState::LookingForJob: {
        StoreServicesManager* services = StoreServicesManager::Instance();
        // The service is looked up at the moment of the tap instead of being read from _baseData,
        // so the answer may be null even for a character that was set up with a service.
        WorkerService* service = services ? services->GetProperWorkerService(this, _brain.get()) : nullptr;
        if (!service) {
            engine::Log::Info("WorkerNPC '" + name() + "': no worker service to hire it for");
            return;
        }
        OpenHiringScreen(service);
        return;
    }
    case WorkerState::Working:
        // The brain decides what a tap on a working character means: lay-off when it allows that,
        // otherwise its own response. Without a brain the tap has no effect.
        if (_brain && _brain->CanLayOff()) {
            OpenLayoffDialog();
        } else if (_brain) {
            _brain->ElseInteractionWhileWorking();
        }
        return;
    case WorkerState::GoingHome: return;
    }
}

void WorkerNPC::OpenHiringScreen(WorkerService* service) {
    MainUIManager* ui = Ui();
    BuyWorkerScreen* screen = ui ? ui->BuyWorkerScreen.Get() : nullptr;
    if (!screen) {
        engine::Log::Error("WorkerNPC '" + name() + "': no hiring screen to hire it with");
        return;
    }
    InteractionSystem* system = InteractionSystem::Instance();
    if (system) {
        system->ClearToInteract();
        system->LockInput(true);
    }
    // From here on the lock belongs to this character, and OnDestroy gives it back should the
    // character vanish while the screen is open.
    inputLocked_ = true;
    // A second tap while the screen is open for this character must not stack handlers.
    DropHiringScreenHandlers();

    // The screen may still hold these callbacks after the character is destroyed, so they capture
    // a handle and do nothing once it is empty.
    const engine::Handle<WorkerNPC> self(this);
    // Listening starts before the screen opens: a screen that refuses at once runs the cancel,
    // which ends the listening again. Whichever way the screen closes, the handlers go.
    hiringOpen_ = true;
    hiringScreen_ = screen;
    screenClosedToken_ = screen->Closed.Add([self] {
        if (WorkerNPC* w = self.Get()) {
            w->DropHiringScreenHandlers();
            w->ReleaseInputLock();
        }
    });
    goHomeToken_ = WorkerStartedGoHome.Add([this](WorkerNPC*) {
        // Read the screen before dropping the handlers, because dropping resets hiringScreen_.
        // Hiding comes after the drop so that the Closed handler is no longer attached when the
        // screen closes.
        BuyWorkerScreen* open = hiringScreen_.Get();
        DropHiringScreenHandlers();
        if (open) {
            open->Hide();
        }
        ReleaseInputLock();
    });
    screen->Show(
        service,
        [self] {
            if (WorkerNPC* w = self.Get()) {
                w->DropHiringScreenHandlers();
                w->OnCancelHire();
            }
        },
        [self] {
            if (WorkerNPC* w = self.Get()) {
                w->DropHiringScreenHandlers();
                w->OnHire();
            }
        });

    // The candidate stands still and faces the player's camera while the offer is shown.
    PlayIdleAnimation();
    StopWalk();
    if (system && _walkingClient) {
        if (engine::Camera* camera = system->PlayerCamera.Get()) {
            _walkingClient->LookTowards(camera->transform()->position());
        }
    }
}

// Can run repeatedly: the tokens use zero for "not subscribed" and are cleared after removal. If
// the screen is already gone there is nothing to unsubscribe from, and just the local state is
// reset.
void WorkerNPC::DropHiringScreenHandlers() {
    if (goHomeToken_ != 0) {
        WorkerStartedGoHome.Remove(goHomeToken_);
        goHomeToken_ = 0;
    }
    if (BuyWorkerScreen* screen = hiringScreen_.Get(); screen && screenClosedToken_ != 0) {
        screen->Closed.Remove(screenClosedToken_);
    }
    screenClosedToken_ = 0;
    hiringScreen_.Reset();
    hiringOpen_ = false;
}

// Unlocks just when this character took the lock, so destroying a worker with no window open
// leaves a lock held by somebody else alone.
void WorkerNPC::ReleaseInputLock() {
    if (!inputLocked_) {
        return;
    }
    inputLocked_ = false;
    LockInteraction(false);
}

void WorkerNPC::OnCancelHire() {
    inputLocked_ = false;
    LockInteraction(false);
}

// Gives back the input and hides the hire marker, but leaves State at LookingForJob; the switch to
// Working is made by StartWork.
void WorkerNPC::OnHire() {
    inputLocked_ = false;
    LockInteraction(false);
    if (engine::GameObject* marker = _availableToHireObject.Get()) {
        marker->SetActive(false);
    }
}

// ---- Lay-off ----------------------------------------------------------------------------------

namespace {

// A dialog button pressed after its worker is gone still closes the dialog and gives the input back.
void CloseLayoffDialog(const engine::Handle<AcceptOrRejectGenericDialog>& dialog) {
    if (AcceptOrRejectGenericDialog* d = dialog.Get()) {
        d->Hide();
    }
    LockInteraction(false);
}

} // namespace

void WorkerNPC::OpenLayoffDialog() {
    MainUIManager* ui = Ui();
    AcceptOrRejectGenericDialog* dialog = ui ? ui->LayoffWorkerScreen.Get() : nullptr;
    if (!dialog) {
        engine::Log::Error("WorkerNPC '" + name() + "': no lay-off dialog");
        return;
    }
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->ClearToInteract();
        system->LockInput(true);
    }
    inputLocked_ = true;
    layoffOpen_ = true;
    // Interaction, walking and the brain are all suspended while the player decides. OnLayoffKeep
    // turns interaction and the brain back on, but does not restart the interrupted walk.
    SetCanInteract(false);
    StopWalk();
    if (_brain) {
        _brain->Pause();
    }
    const engine::Handle<WorkerNPC> self(this);
    const engine::Handle<AcceptOrRejectGenericDialog> dialogHandle(dialog);
    AcceptOrRejectGenericDialog::Context context;
    context.OnAccept = [self, dialogHandle] {
        // The dialog is shared, so a live worker is not enough: layoffOpen_ must also say that its
        // question is still pending. Otherwise the button merely closes the dialog and unlocks.
        if (WorkerNPC* w = self.Get(); w && w->layoffOpen_) {
            w->OnLayoffAccept();
        } else {
            CloseLayoffDialog(dialogHandle);
        }
    };
    context.OnReject = [self, dialogHandle] {
        if (WorkerNPC* w = self.Get(); w && w->layoffOpen_) {
            w->OnLayoffKeep();
        } else {
            CloseLayoffDialog(dialogHandle);
        }
    };
    dialog->SetContext(context);
    dialog->Show();
}

void WorkerNPC::OnLayoffKeep() {
    layoffOpen_ = false;
    SetCanInteract(true);
    if (_brain) {
        _brain->Unpause();
    }
    if (MainUIManager* ui = Ui(); ui && ui->LayoffWorkerScreen) {
        ui->LayoffWorkerScreen->Hide();
    }
    inputLocked_ = false;
    LockInteraction(false);
}

// Clearing layoffOpen_ first makes the question count as answered, so OnDestroy will not hide the
// dialog again. The lay-off is registered with the manager before the service is terminated, and
// interaction is not switched back on here, unlike in OnLayoffKeep.
void WorkerNPC::OnLayoffAccept() {
    layoffOpen_ = false;
    const engine::Handle<WorkerNPC> self(this);
    if (WorkerManager* manager = WorkerManager::Instance()) {
        manager->RegisterWorkerLayoff(this);
    }
    if (StoreServicesManager* services = StoreServicesManager::Instance()) {
        services->ForceTerminateActiveService(GetService());
    }
    if (self && _brain) {
        _brain->Unpause();
    }
    if (MainUIManager* ui = Ui(); ui && ui->LayoffWorkerScreen) {
        ui->LayoffWorkerScreen->Hide();
    }
    inputLocked_ = false;
    LockInteraction(false);
}

// ---- Lifecycle --------------------------------------------------------------------------------

void WorkerNPC::Setup(const WorkerNPCBaseData& data, std::unique_ptr<IWorkerBrain> brain) {
    // The brain is stored but not initialized yet. The candidate stays untappable until it reaches
    // its waiting spot, or becomes tappable at once when no walk starts.
    _brain = std::move(brain);
    _baseData = data;
    SetCanInteract(false);
    State = WorkerState::LookingForJob;
    if (engine::GameObject* marker = _availableToHireObject.Get()) {
        marker->SetActive(true);
    }
    StartWalkToOriginPoint();
}

void WorkerNPC::StartWork() {
    SetCanInteract(true);
    // The state changes before the brain is initialized and before the event is raised, so both
    // the brain and the listeners see a worker that is already Working.
    State = WorkerState::Working;
    if (_brain) {
        _brain->Initialize();
    }
    WorkerWasHired.Raise(this);
    if (engine::GameObject* marker = _availableToHireObject.Get()) {
        marker->SetActive(false);
    }
}

void WorkerNPC::StartGoHome() {
    switch (State) {
    case WorkerState::Working:
        if (_brain) {
            // A working brain is asked to leave instead of being cut off, so it chooses when the
            // departure happens. The other branches leave immediately.
            _brain->StartWantToGoHome();
        } else {
            GoHome();
        }
        return;
    case WorkerState::LookingForJob: GoHome(); return;
    case WorkerState::GoingHome: return;
    }
}

void WorkerNPC::GoHome() {
    if (State == WorkerState::Working && _brain) {
        _brain->Shutdown();
    }
    // A second call stops here, so the departure event is not raised twice and the walk home is
    // not restarted.
    if (State == WorkerState::GoingHome) {
        return;
    }
    // Raised while State still has its old value, so listeners can tell a leaving candidate from a
    // leaving worker. This event also closes a hiring screen open for this character.
    WorkerStartedGoHome.Raise(this);
    SetCanInteract(false);
    State = WorkerState::GoingHome;
    // A brain may have switched the walker off at its spot.
    EnableWalking();
    const engine::Handle<WorkerNPC> self(this);
    // The character is removed on arrival, not now. WorkerWentHome is raised before Destroy so
    // that listeners still receive a usable pointer.
    const bool walking = StartWalk(_baseData.HomePosition, [self] {
        if (WorkerNPC* w = self.Get()) {
            w->WorkerWentHome.Raise(w);
            engine::Destroy(w->gameObject());
        }
    });
    if (!walking) {
        // No way home: leave where it stands rather than block its service until the day ends.
        engine::Log::Warning("WorkerNPC '" + name() + "': no walk home; it leaves where it stands");
        WorkerWentHome.Raise(this);
        engine::Destroy(gameObject());
    }
}

// Skips the walk and does not raise WorkerStartedGoHome; listeners get just WorkerWentHome. The
// guard keeps a character already being destroyed from raising it again, and a working brain gets
// BeforeDestroyed ahead of Shutdown.
void WorkerNPC::DestroyInstant() {
    if (IsDestroying()) {
        return;
    }
    if (State == WorkerState::Working && _brain) {
        _brain->BeforeDestroyed();
        _brain->Shutdown();
    }
    WorkerWentHome.Raise(this);
    engine::Destroy(gameObject());
}

void WorkerNPC::OnServiceStop() {
    // Switched off at once because a working brain may delay the actual departure, and the player
    // should not tap the worker meanwhile.
    SetCanInteract(false);
    StartGoHome();
}

void WorkerNPC::OnDestroy() {
    // A screen or dialog this character opened must not keep the input locked after it is gone.
    BuyWorkerScreen* open = hiringOpen_ ? hiringScreen_.Get() : nullptr;
    // The screen pointer was taken above because this call resets the handle. With the handlers
    // gone, hiding the screen cannot call back into a character that is being destroyed.
    DropHiringScreenHandlers();
    if (open) {
        open->Hide();
    }
    if (layoffOpen_) {
        layoffOpen_ = false;
        if (MainUIManager* ui = Ui(); ui && ui->LayoffWorkerScreen) {
            ui->LayoffWorkerScreen->Hide();
        }
    }
    ReleaseInputLock();
    // Stops a running turn, which would otherwise keep driving the transform of a destroyed
    // character.
    turn_.Kill();
    if (WorkerManager* manager = WorkerManager::Instance()) {
        manager->UnregisterWorker(this);
    }
    Interactable::OnDestroy();
}

// ---- Walking ----------------------------------------------------------------------------------

bool WorkerNPC::StartWalk(glm::vec3 destination, std::function<void()> reached) {
    WalkingClient* walker = _walkingClient.Get();
    bool started = false;
    if (walker) {
        const engine::Handle<WorkerNPC> self(this);
        glm::vec3 target(0.0f);
        started = walker->TryMoveToOrClosest(
            destination,
            [self, reached = std::move(reached)] {
                WorkerNPC* w = self.Get();
                if (!w) {
                    return;
                }
                // Idle is played before the callback because the callback may destroy the
                // character, as the one from GoHome does.
                w->PlayIdleAnimation();
                if (reached) {
                    reached();
                }
            },
            target);
    }
    engine::Log::Info("Trying to walk to " + Format(destination) + ", path found: " + (started ? "True" : "False"));
    // Starts the walking clip just for an accepted walk, so a refused one does not leave the
    // character stepping on the spot.
    if (started && _workerModel) {
        _workerModel->PlayWalkingAnimation();
    }
    return started;
}

bool WorkerNPC::StartWalkToOriginPoint() {
    engine::Transform* spot = _baseData.LookingForJobPosition.Get();
    if (!spot) {
        engine::Log::Warning("WorkerNPC '" + name() + "' has no waiting spot");
        SetCanInteract(true);
        return false;
    }
    const engine::Handle<engine::Transform> spotHandle(spot);
    // With the 0.01 limit, a candidate 0.005 away turns in place, while one 0.5 away walks first.
    if (glm::distance(transform()->position(), spot->position()) > OriginReachDistance) {
        const engine::Handle<WorkerNPC> self(this);
        const bool started = StartWalk(spot->position(), [self, spotHandle] {
            WorkerNPC* w = self.Get();
            // The character may have been sent home during the walk; making it tappable then would
            // undo what GoHome switched off.
            if (!w || w->State == WorkerState::GoingHome) {
                return;
            }
            w->TurnToFacing(spotHandle.Get());
            w->SetCanInteract(true);
        });
        if (started) {
            return true;
        }
    }
    // Already there, or no walk is possible: a candidate that never arrives must still be tappable.
    TurnToFacing(spot);
    SetCanInteract(true);
    return false;
}

// False covers a missing spot, standing within 0.1 of it, and a walk that could not start. In
// those cases facing and interaction stay as they were, unlike in StartWalkToOriginPoint, so the
// caller must handle them.
bool WorkerNPC::StartWalkToHiredPoint() {
    engine::Transform* spot = _baseData.HiredPosition.Get();
    if (!spot) {
        engine::Log::Warning("WorkerNPC '" + name() + "' has no working spot");
        return false;
    }
    if (glm::distance(transform()->position(), spot->position()) <= HiredReachDistance) {
        return false;
    }
    const engine::Handle<WorkerNPC> self(this);
    const engine::Handle<engine::Transform> spotHandle(spot);
    return StartWalk(spot->position(), [self, spotHandle] {
        WorkerNPC* w = self.Get();
        if (!w || w->State == WorkerState::GoingHome) {
            return;
        }
        w->TurnToFacing(spotHandle.Get());
        w->SetCanInteract(true);
    });
}

// Also returns the body to idle, even when there is no walker to stop.
void WorkerNPC::StopWalk() {
    if (WalkingClient* walker = _walkingClient.Get()) {
        walker->StopWalk();
    }
    PlayIdleAnimation();
}

void WorkerNPC::DisableWalking() {
    if (WalkingClient* walker = _walkingClient.Get()) {
        walker->SetEnabled(false);
    }
}

void WorkerNPC::EnableWalking() {
    if (WalkingClient* walker = _walkingClient.Get()) {
        walker->SetEnabled(true);
    }
}

void WorkerNPC::SetCanInteract(bool value) { CanInteract = value; }

void WorkerNPC::TurnTowards(glm::vec3 target, float seconds) {
    glm::vec3 flat = target - transform()->position();
    // Dropping the height difference keeps the character upright. From (1, 0, 1) towards (4, 5, 1)
    // the direction is (3, 0, 0), a level turn to +x.
    flat.y = 0.0f;
    // The limit is on the squared length, so offsets up to 0.0001 are ignored; normalizing a zero
    // vector would give an invalid rotation.
    if (glm::dot(flat, flat) <= 1e-8f) {
        return;
    }
    const glm::quat facing = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0.0f, 1.0f, 0.0f));
    // The previous turn is ended first so that two tweens do not drive the same rotation.
    turn_.Kill();
    turn_ = engine::Tween::RotateQuaternion(transform(), facing, seconds);
}

void WorkerNPC::TurnToFacing(engine::Transform* spot) {
    if (!spot) {
        return;
    }
    // Copies the spot's facing instead of looking at the spot. At (2, 0, 3) with a spot facing (0,
    // 0, 1), the target is (2, 0, 4), straight ahead along that direction.
    TurnTowards(transform()->position() + spot->forward(), TurnSeconds);
}

// ---- Looks ------------------------------------------------------------------------------------

void WorkerNPC::PlayIdleAnimation() {
    if (WorkerModel* model = _workerModel.Get()) {
        model->PlayIdleAnimation();
    }
}

void WorkerNPC::PlayInteractionAnimation() {
    if (WorkerModel* model = _workerModel.Get()) {
        model->PlayInteractionAnimation();
    }
}

// Cleaning and making both show the idle clip, since WorkerModel offers just idle, walking and
// interaction.
void WorkerNPC::PlayCleaningAnimation() { PlayIdleAnimation(); }

void WorkerNPC::PlayMakingAnimation() { PlayIdleAnimation(); }

void WorkerNPC::SetWorkProgressorActive(bool visible) {
    WorkProgressor* bar = _workProgressor.Get();
    // A bar authored on the character itself would switch the whole character off.
    if (bar && bar->gameObject() != gameObject()) {
        bar->gameObject()->SetActive(visible);
    }
}

// The fraction is passed on unclamped, so its range is up to the caller and the bar.
void WorkerNPC::UpdateWorkProgressorValue(float fraction) {
    if (WorkProgressor* bar = _workProgressor.Get()) {
        bar->SetProgress(fraction);
    }
}

void WorkerNPC::ResetActionTimer() {
    if (_brain) {
        _brain->ResetTimer();
    }
}

void WorkerNPC::ShowMessage(const std::string&) {}

} // namespace shopfloor
