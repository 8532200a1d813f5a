#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace shopfloor {

enum class DayStateType;
class StoreService;
class StoreServicesManager;
class WorkerNPC;
class WorkerService;

// A hired worker's job: the character ticks it every frame while it works.
class IWorkerBrain {
public:
    virtual ~IWorkerBrain() = default;

    // The character starts working: first state, subscriptions.
    virtual void Initialize() = 0;
    // The character stops working: subscriptions and held objects are given back.
    virtual void Shutdown() = 0;
    virtual void Tick() = 0;
    // The action timer starts a full delay again.
    virtual void ResetTimer() = 0;
    // Leave as soon as the job allows.
    virtual void StartWantToGoHome() = 0;
    // The character is about to be destroyed at once (end of day).
    virtual void BeforeDestroyed() = 0;
    // A dialog about this worker is open.
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
    virtual std::string GetStateString() const = 0;
    // While true the player cannot tap the worker.
    virtual bool IsBusy() const = 0;
    virtual bool CanLayOff() const = 0;
    // What a tap does while a lay-off is not possible.
    virtual void ElseInteractionWhileWorking() = 0;
};

// What the three store brains share: the action timer, going home at night or when the service
// stops, and the premium speed-up offer of the maker and the cleaner.
class WorkerBrainBase : public IWorkerBrain {
public:
    WorkerBrainBase(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay);
    ~WorkerBrainBase() override;
    WorkerBrainBase(const WorkerBrainBase&) = delete;
    WorkerBrainBase& operator=(const WorkerBrainBase&) = delete;

    WorkerNPC* _npc = nullptr;
    // 1 / the character's work speed; kept for display, no timing reads it.
    float _delaysMultiplier = 1.0f;
    float _actionTickTimer = 0.0f;
    float _actionTickDelay = 0.1f;
    shopfloor::WorkerService* workerService = nullptr;
    bool shouldGoHome = false;
    bool pause = false;

    // Recomputes the multiplier, clears a leftover wish to go home, subscribes, then the brain's
    // own first state.
    void Initialize() override;
    void Shutdown() override;
    void Tick() override;
    void ResetTimer() override;
    void StartWantToGoHome() override;
    void Unpause() override;

    void OnDayStateChanged(DayStateType dayState);
    void OnServiceDidStopped(StoreService* service);

    // The speed-up question is on screen for this brain.
    bool SpeedUpOfferOpen() const { return speedUpOfferOpen_; }

protected:
    virtual void EnterFirstState() = 0;
    virtual bool IsLeaving() const = 0;
    // The leave test of the tick: true when the worker left.
    virtual bool TryLeave() = 0;
    virtual void ActionStep() = 0;

    // Pauses the work and asks whether to finish it now for `cost` premium; `endWork` runs only
    // when the cost was paid and the job is still the one asked about (`jobStillOpen`).
    void OfferSpeedUp(int cost, std::function<bool()> jobStillOpen, std::function<void()> endWork);
    float ComputeDelaysMultiplier() const;
    // Callbacks that may outlive the brain (walk arrivals) check this first.
    std::weak_ptr<bool> AliveToken() const { return alive_; }
    static bool IsAlive(const std::weak_ptr<bool>& token) { return !token.expired() && *token.lock(); }

private:
    void Subscribe();
    void Unsubscribe();
    // Hides a speed-up question of this brain still on screen and gives the input back.
    void CloseSpeedUpOffer();

    bool subscribed_ = false;
    engine::Event<DayStateType>::Token dayStateToken_ = 0;
    engine::Event<StoreService*>::Token serviceStoppedToken_ = 0;
    engine::Handle<StoreServicesManager> servicesManager_;
    // Lets an open dialog's buttons find out that this brain is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool speedUpOfferOpen_ = false;
};

} // namespace shopfloor
