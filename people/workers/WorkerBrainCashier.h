#pragma once
#include <string>

#include "engine/core/Object.h"
#include "people/workers/IWorkerBrain.h"

namespace shopfloor {

class Checkout;

// Runs the store's first checkout as the player would: scans the belt one product per step, lets
// the client pay and completes the payment.
class WorkerBrainCashier : public WorkerBrainBase {
public:
    enum class State { WalkingToCheckout = 0, WaitingForClient = 1, ScanningItems = 2, CollectingPayment = 3, Leaving = 4, Waiting = 5 };

    WorkerBrainCashier(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay,
                       float collectPaymentActionDelay);

    State _state = State::WalkingToCheckout;
    engine::Handle<shopfloor::Checkout> _checkout;
    float _collectPaymentActionDelay = 2.0f;
    bool waitForFreeCheckout = false;
    bool isBusy = false;

    void Shutdown() override;
    void BeforeDestroyed() override {}
    void Pause() override;
    std::string GetStateString() const override;
    bool IsBusy() const override { return isBusy; }
    bool CanLayOff() const override { return true; }
    void ElseInteractionWhileWorking() override {}

    shopfloor::Checkout* GetTargetCheckout() const;
    void SetOnCheckout();
    void StartGetInCheckout() { waitForFreeCheckout = true; }

    static const char* ToString(State state);

protected:
    void EnterFirstState() override;
    bool IsLeaving() const override { return _state == State::Leaving; }
    bool TryLeave() override;
    void ActionStep() override;

private:
    void StartWalkToCheckout();
    void OnReachedCheckout();
    void WaitForClient();
    void ScanItems();
    void CollectPayment();
    void ReleaseCheckout();

    // The step delay to return to once a payment is collected.
    float tickDelay_ = 0.1f;
    bool missingCheckoutLogged_ = false;
};

} // namespace shopfloor
