/*
 * Runs a checkout counter as a small state machine stepped by the base brain's timer. From Waiting
 * the worker picks a counter and walks to it; on arrival it takes the counter, or stands by until
 * it is free. It then loops through waiting for a client, scanning products and collecting the
 * payment. The counter is marked with this worker while it is run, and ReleaseCheckout has to undo
 * that mark on leaving or shutdown.
 */
#include "people/workers/WorkerBrainCashier.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "people/clients/StoreClient.h"
#include "people/workers/WorkerNPC.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"

namespace shopfloor {

namespace {
constexpr float TurnToCheckoutSeconds = 0.7f;
// A walk to the counter that cannot start is tried again this much later, not every step.
constexpr float RetryWalkSeconds = 1.0f;
} // namespace

// The ordinary delay is kept apart in tickDelay_, because ScanItems swaps _actionTickDelay for the
// payment delay and CollectPayment needs the old value to restore it.
WorkerBrainCashier::WorkerBrainCashier(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay,
                                       float collectPaymentActionDelay)
    : WorkerBrainBase(npc, service, actionTickDelay),
      _collectPaymentActionDelay(collectPaymentActionDelay),
      tickDelay_(actionTickDelay) {}

const char* WorkerBrainCashier::ToString(State state) {
    switch (state) {
    case State::WalkingToCheckout:
        return "WalkingToCheckout";
    case State::WaitingForClient:
        return "WaitingForClient";
    case State::ScanningItems:
        return "ScanningItems";
    case State::CollectingPayment:
        return "CollectingPayment";
    case State::Leaving:
        return "Leaving";
    case State::Waiting:
        return "Waiting";
    }
    return "";
}

std::string WorkerBrainCashier::GetStateString() const { return ToString(_state); }

void WorkerBrainCashier::EnterFirstState() { _state = State::Waiting; }

void WorkerBrainCashier::Shutdown() {
    WorkerBrainBase::Shutdown();
    ReleaseCheckout();
}

void WorkerBrainCashier::Pause() {
    pause = true;
    _state = State::Waiting;
}

Checkout* WorkerBrainCashier::GetTargetCheckout() const {
    Environment* env = Environment::Instance();
    Store* store = env ? env->Store.Get() : nullptr;
    if (!store) {
        return nullptr;
    }
    // The first counter; a second cashier takes the next one no other worker runs.
    Checkout* first = nullptr;
    for (const auto& handle : store->checkouts) {
        Checkout* checkout = handle.Get();
        if (!checkout) {
            continue;
        }
        if (!first) {
            first = checkout;
        }
        // A counter already run by this worker counts as free for it. With A run by someone else
        // and B free the answer is B; with both taken it is A, and the worker waits there.
        if (!checkout->IsOccupiedByWorker() || checkout->WorkerNpc == _npc) {
            return checkout;
        }
    }
    return first;
}

// Answers false during a scan or a payment, so the wish to go home waits until the state is back
// at WaitingForClient.
bool WorkerBrainCashier::TryLeave() {
    if ((_state != State::WalkingToCheckout && _state != State::WaitingForClient) || !shouldGoHome) {
        return false;
    }
    _state = State::Leaving;
    ReleaseCheckout();
    if (_npc) {
        _npc->GoHome();
    }
    return true;
}

void WorkerBrainCashier::ActionStep() {
    switch (_state) {
    case State::Waiting:
        StartWalkToCheckout();
        break;
    case State::WalkingToCheckout:
        if (Checkout* checkout = _checkout.Get()) {
            // waitForFreeCheckout is set on arrival, so a counter that becomes free while the
            // worker is still walking is not taken from a distance.
            if (waitForFreeCheckout && !checkout->PlayerInCheckout() && !checkout->IsOccupiedByWorker()) {
                SetOnCheckout();
            }
        } else {
            // The counter went away on the way: look for one again.
            _state = State::Waiting;
        }
        break;
    case State::WaitingForClient:
        WaitForClient();
        break;
    case State::ScanningItems:
        ScanItems();
        break;
    case State::CollectingPayment:
        CollectPayment();
        break;
    case State::Leaving:
        break;
    }
}

void WorkerBrainCashier::StartWalkToCheckout() {
    Checkout* checkout = GetTargetCheckout();
    engine::Transform* spot = checkout ? checkout->WorkerPosition.Get() : nullptr;
    if (!_npc || !spot) {
        // The state stays Waiting, so this is reached again at the next step; the flag keeps the
        // log to one message until a usable counter has been found.
        if (!missingCheckoutLogged_) {
            missingCheckoutLogged_ = true;
            engine::Log::Error(checkout ? "Cashier: the checkout has no WorkerPosition"
                                        : "Cashier: the store has no checkout to run");
        }
        return;
    }
    missingCheckoutLogged_ = false;
    // State and counter are set before the walk is asked for, because OnReachedCheckout checks
    // both and ignores an arrival without them.
    _state = State::WalkingToCheckout;
    _checkout.Reset(checkout);
    waitForFreeCheckout = false;
    const std::weak_ptr<bool> alive = AliveToken();
    if (!_npc->StartWalk(spot->position(), [this, alive] {
            if (!alive.expired() && *alive.lock()) {
                OnReachedCheckout();
            }
        })) {
        // Back to Waiting with the counter forgotten. Tick refilled the timer before this step, so
        // the longer delay written here holds.
        _state = State::Waiting;
        _checkout.Reset();
        _actionTickTimer = RetryWalkSeconds;
    }
}

void WorkerBrainCashier::OnReachedCheckout() {
    Checkout* checkout = _checkout.Get();
    // A pause or the leave test moved on meanwhile.
    if (_state != State::WalkingToCheckout || !checkout || !_npc) {
        return;
    }
    _npc->TurnTowards(checkout->transform()->position(), TurnToCheckoutSeconds);
    const bool otherWorker = checkout->IsOccupiedByWorker() && checkout->WorkerNpc != _npc;
    if (!checkout->PlayerInCheckout() && !otherWorker) {
        SetOnCheckout();
    } else {
        waitForFreeCheckout = true;
    }
}

void WorkerBrainCashier::SetOnCheckout() {
    Checkout* checkout = _checkout.Get();
    if (!checkout) {
        return;
    }
    _state = State::WaitingForClient;
    waitForFreeCheckout = false;
    checkout->SetIsOccupiedByWorker(true);
    checkout->WorkerNpc = _npc;
}

void WorkerBrainCashier::ReleaseCheckout() {
    // The handle is cleared before the ownership test, so a second call, such as Shutdown after
    // TryLeave, finds nothing and returns.
    Checkout* checkout = _checkout.Get();
    _checkout.Reset();
    waitForFreeCheckout = false;
    // Only the counter this worker runs is given back.
    if (!checkout || checkout->WorkerNpc != _npc) {
        return;
    }
    checkout->WorkerNpc = nullptr;
    checkout->SetIsOccupiedByWorker(false);
}

void WorkerBrainCashier::WaitForClient() {
    Checkout* checkout = _checkout.Get();
    if (!checkout) {
        _state = State::Waiting;
        return;
    }
    if (_npc) {
        _npc->PlayIdleAnimation();
    }
    if (checkout->GetQueueLength() > 0 && checkout->CurrentClient) {
        if (!checkout->CheckoutedProducts.empty() || checkout->WaitForScanHotelKey()) {
            _state = State::ScanningItems;
        }
    }
}

void WorkerBrainCashier::ScanItems() {
    Checkout* checkout = _checkout.Get();
    if (!checkout) {
        _state = State::Waiting;
        isBusy = false;
        return;
    }
    // The last product still there; a product that is not ready yet is tried again next step.
    for (auto it = checkout->CheckoutedProducts.rbegin(); it != checkout->CheckoutedProducts.rend(); ++it) {
        // One product is handled per step and the state stays the same, so three products take at
        // least three steps; a later step that finds none left goes on to the payment.
        if (ShopProduct* product = it->Get()) {
            product->TryForceScanProduct();
            if (_npc) {
                _npc->PlayInteractionAnimation();
            }
            return;
        }
    }
    StoreClient* client = checkout->CurrentClient;
    const bool keyWaits = checkout->WaitForScanHotelKey();
    // A waiting key goes on without a client check. Without a key this test guarantees that client
    // is not null in the branch below.
    if (!keyWaits && (!client || !checkout->ClientExist(client))) {
        // The client left the counter before paying: nothing to collect.
        _state = State::WaitingForClient;
        return;
    }
    _state = State::CollectingPayment;
    // The client gets the payment delay to pay; the step after it returns to the tick delay.
    _actionTickDelay = _collectPaymentActionDelay;
    // Changing the delay alone would come too late, as Tick has already filled the timer with the
    // old one: with delays of 0.1 and 2 seconds, the payment would be collected after 0.1.
    _actionTickTimer = _actionTickDelay;
    if (keyWaits) {
        isBusy = true;
        if (_npc) {
            _npc->PlayInteractionAnimation();
        }
        checkout->TryForceScanKey();
    } else {
        if (_npc) {
            _npc->PlayInteractionAnimation();
        }
        isBusy = true;
        if (!client->StartedPayment) {
            client->StartPayment();
        }
    }
}

void WorkerBrainCashier::CollectPayment() {
    Checkout* checkout = _checkout.Get();
    if (_npc) {
        _npc->PlayInteractionAnimation();
    }
    // Puts the ordinary pace back even if the counter is gone, or the later steps would keep the
    // payment delay.
    _actionTickDelay = tickDelay_;
    _actionTickTimer = _actionTickDelay;
    if (checkout) {
        checkout->AutoProceedWithPayment();
        _state = State::WaitingForClient;
    } else {
        _state = State::Waiting;
    }
    isBusy = false;
}

} // namespace shopfloor
