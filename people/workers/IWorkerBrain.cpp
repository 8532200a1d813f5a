/*
 * Drives a hired worker's job in timed steps and offers to finish a job at once for premium.
 * Night, the end of the service and a direct request each just set shouldGoHome; Tick then asks
 * the derived brain through TryLeave whether it may go, before it runs a step. Initialize and
 * Shutdown pair the event subscriptions, and the destructor repeats the cleanup. The speed-up
 * dialog can outlast the brain, so its callbacks look at the shared alive flag before they touch
 * members.
 */
#include "people/workers/IWorkerBrain.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/LocalizationManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"
#include "people/workers/WorkerNPC.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {
AcceptOrRejectGenericDialog* SpeedUpDialog() {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    return ui ? ui->AcceptOrRejectDialog.Get() : nullptr;
}

void LockInteraction(bool lock) {
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        if (lock) {
            system->ClearToInteract();
        }
        system->LockInput(lock);
    }
}

void PlayUi(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}
} // namespace

WorkerBrainBase::WorkerBrainBase(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay)
    : _npc(npc), _actionTickDelay(actionTickDelay), workerService(service) {
    _delaysMultiplier = ComputeDelaysMultiplier();
}

// Only the base part is left at this point, so the cleanup uses no virtual calls; both helpers do
// nothing if Shutdown already did the work.
WorkerBrainBase::~WorkerBrainBase() {
    CloseSpeedUpOffer();
    Unsubscribe();
    *alive_ = false;
}

float WorkerBrainBase::ComputeDelaysMultiplier() const {
    const float speed = _npc ? _npc->WorkSpeed() : 1.0f;
    // Speed 2 gives 0.5; zero, negative, infinite or NaN speeds fall back to 1, which avoids a
    // division by zero.
    return std::isfinite(speed) && speed > 0.0f ? 1.0f / speed : 1.0f;
}

void WorkerBrainBase::Initialize() {
    _delaysMultiplier = ComputeDelaysMultiplier();
    // A character hired again must not leave at once for a wish of its last job.
    shouldGoHome = false;
    Subscribe();
    EnterFirstState();
}

void WorkerBrainBase::Shutdown() {
    CloseSpeedUpOffer();
    Unsubscribe();
}

void WorkerBrainBase::Subscribe() {
    // A second Initialize without a Shutdown keeps the existing tokens instead of registering
    // twice.
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    dayStateToken_ = GameTimeManager::e_OnDayStateChanged.Add(this, &WorkerBrainBase::OnDayStateChanged);
    servicesManager_.Reset(StoreServicesManager::Instance());
    if (StoreServicesManager* manager = servicesManager_.Get()) {
        serviceStoppedToken_ = manager->ServiceDidStopped.Add(this, &WorkerBrainBase::OnServiceDidStopped);
    } else {
        engine::Log::Error("Worker brain: no StoreServicesManager; the worker will not notice its service ending");
    }
}

void WorkerBrainBase::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    GameTimeManager::e_OnDayStateChanged.Remove(dayStateToken_);
    dayStateToken_ = 0;
    if (StoreServicesManager* manager = servicesManager_.Get()) {
        manager->ServiceDidStopped.Remove(serviceStoppedToken_);
    }
    serviceStoppedToken_ = 0;
    servicesManager_.Reset();
}

void WorkerBrainBase::Tick() {
    if (pause || IsLeaving()) {
        return;
    }
    if (TryLeave()) {
        return;
    }
    _actionTickTimer -= engine::Time::deltaTime;
    if (_actionTickTimer <= 0.0f) {
        // The timer is refilled before the step, so a step may overwrite it with a delay of its
        // own, as the cashier does. With a delay of 0.1 and frames of 0.016 a step runs on every
        // seventh frame (7 x 0.016 = 0.112); the overshoot is dropped.
        _actionTickTimer = _actionTickDelay;
        ActionStep();
    }
}

void WorkerBrainBase::ResetTimer() { _actionTickTimer = _actionTickDelay; }

void WorkerBrainBase::StartWantToGoHome() { shouldGoHome = true; }

void WorkerBrainBase::Unpause() { pause = false; }

void WorkerBrainBase::OnDayStateChanged(DayStateType dayState) {
    if (dayState == DayStateType::Night) {
        // A wish, not a departure: it stays set until Initialize clears it, and the worker goes
        // when TryLeave allows it.
        shouldGoHome = true;
    }
}

void WorkerBrainBase::OnServiceDidStopped(StoreService* service) {
    if (service && service == static_cast<StoreService*>(workerService)) {
        shouldGoHome = true;
    }
}

void WorkerBrainBase::OfferSpeedUp(int cost, std::function<bool()> jobStillOpen, std::function<void()> endWork) {
    AcceptOrRejectGenericDialog* dialog = SpeedUpDialog();
    if (!dialog) {
        engine::Log::Error("Worker brain: no AcceptOrRejectDialog to offer the speed-up");
        return;
    }
    LockInteraction(true);
    if (_npc) {
        _npc->SetCanInteract(false);
    }
    // Set directly and not through Pause, which in ChairWorkerBrain drops the target chair and the
    // state; the job must still be there when the answer comes.
    pause = true;
    speedUpOfferOpen_ = true;

    const std::weak_ptr<bool> alive = alive_;
    const engine::Handle<AcceptOrRejectGenericDialog> dialogHandle(dialog);
    // The buttons outlive nothing: when the brain is gone they only close the question.
    auto close = [alive, dialogHandle, this] {
        // The captured this may dangle here, so the flag is read first and members are touched
        // only if it is still true. The dialog and the input lock are released either way.
        const bool brainAlive = !alive.expired() && *alive.lock();
        if (brainAlive) {
            speedUpOfferOpen_ = false;
            if (_npc) {
                _npc->SetCanInteract(true);
            }
            pause = false;
        }
        if (AcceptOrRejectGenericDialog* d = dialogHandle.Get()) {
            d->Hide();
        }
        LockInteraction(false);
        return brainAlive;
    };

    AcceptOrRejectGenericDialog::Context context;
    context.Message = LocalizationManager::GetLocalizedStringParams("UI_SPEED_UP_WORKING",
                                                                    {"<sprite=1> " + std::to_string(cost)});
    context.OnReject = close;
    context.OnAccept = [close, alive, cost, jobStillOpen = std::move(jobStillOpen), endWork = std::move(endWork)] {
        const bool brainAlive = !alive.expired() && *alive.lock();
        // A job ended meanwhile (or a worker gone) is not paid off twice.
        const bool open = brainAlive && (!jobStillOpen || jobStillOpen());
        GameManager* game = GameManager::Instance();
        bool paid = false;
        if (open && game && game->HasEnoughPremium(cost)) {
            game->DecreasePremium(cost, true);
            PlayUi(UIClipType::NOTIFICATION);
            paid = true;
        } else if (open) {
            PlayUi(UIClipType::WRONG);
            if (game) {
                game->ShowErrorMessage(LocalizationManager::GetLocalizedString("UI_NOT_ENOUGH_PREMIUM"), false, 2.0f);
            }
        }
        // Closing comes before endWork, so the job ends with the pause lifted and the input free.
        // The brain is tested again here because the payment calls in between may have ended it.
        const bool stillAlive = close();
        if (paid && stillAlive && endWork) {
            endWork();
        }
    };
    dialog->SetContext(context);
    dialog->Show();
}

// The dialog comes from the shared UI manager, so the flag makes a brain hide it only for its own
// question.
void WorkerBrainBase::CloseSpeedUpOffer() {
    if (!speedUpOfferOpen_) {
        return;
    }
    speedUpOfferOpen_ = false;
    pause = false;
    if (AcceptOrRejectGenericDialog* dialog = SpeedUpDialog()) {
        dialog->Hide();
    }
    LockInteraction(false);
}

} // namespace shopfloor
