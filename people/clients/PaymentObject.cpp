/*
 * Carries a cash or card object from its creation to the single tap that pays. Init switches it
 * off and starts a short wait; ReadyAfterDelay then makes it tappable for a mobile payment or at a
 * counter without a cashier. A tap runs through OnInteractionAction to OnInteraction, which hands
 * over to the client's PayByCard or PayByCash. The paid flag is set once and blocks both a second
 * payment and any later enabling.
 */
#include "people/clients/PaymentObject.h"

#include <string>
#include <utility>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "people/clients/StoreClient.h"

namespace shopfloor {

namespace {

const bool checkoutTypes = engine::RegisterEnum<CheckoutType>("CheckoutType", {{"Cash", CheckoutType::Cash},
                                                                              {"Card", CheckoutType::Card}});

const auto registration = engine::RegisterComponent<PaymentObject>("PaymentObject")
                              .Base<Interactable>()
                              .Field("PaymentType", &PaymentObject::PaymentType);

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

} // namespace

void PaymentObject::ShowOutlineImpl(bool flag) { Interactable::ShowOutlineImpl(flag); }

void PaymentObject::Init(StoreClient* cl, bool mobile, std::function<void()> onInteractionEnabled) {
    DisableInteraction();
    storeClient = cl;
    isMobilePayment = mobile;

    // The client's own counter: a client served at a second counter must get a tappable payment.
    Checkout* checkout = cl ? cl->GetCheckout() : nullptr;
    // False with a cashier at the counter and also with no counter at all. It is only logged here;
    // ReadyAfterDelay asks again when the wait is over.
    const bool freeOfCashier = checkout && !checkout->IsOccupiedByWorker();
    const bool isCurrentClient = checkout && cl && checkout->CurrentClient == cl;
    engine::Log::Info(std::string("PAYMENT OBJECT \n") + "isMobilePayment: " + TrueFalse(mobile) + "\n" +
                      "!checkout.IsOccupiedByWorker: " + TrueFalse(freeOfCashier) + "\n" +
                      "checkout.CurrentClient == storeClient: " + TrueFalse(isCurrentClient));

    // A second Init replaces the running wait, or both waits would finish and both callbacks would
    // run.
    if (readyRoutine) {
        StopCoroutine(readyRoutine);
        readyRoutine = {};
    }
    // For a client that is not the counter's current one a non-mobile payment starts no wait: its
    // callback does not run, and it stays untappable until something else calls EnableInteraction.
    if (mobile || isCurrentClient) {
        // Owned by the object, so nothing runs once it is destroyed.
        readyRoutine = StartCoroutine(ReadyAfterDelay(std::move(onInteractionEnabled)));
    }
}

engine::Routine PaymentObject::ReadyAfterDelay(std::function<void()> onInteractionEnabled) {
    co_await engine::WaitForSeconds(ReadySeconds);
    // Cleared before the callback, so an Init called from inside it does not stop the routine that
    // is still running.
    readyRoutine = {};
    if (isMobilePayment) {
        EnableInteraction();
    } else {
        // The cashier may have taken or left the counter during the wait.
        StoreClient* cl = storeClient.Get();
        Checkout* checkout = cl ? cl->GetCheckout() : nullptr;
        if (checkout && !checkout->IsOccupiedByWorker()) {
            EnableInteraction();
        }
    }
    // Runs even when a cashier keeps the object untappable: it reports the end of the wait, not
    // that the player can tap.
    if (onInteractionEnabled) {
        onInteractionEnabled();
    }
}

// CanInteract is checked on this route only; OnInteraction itself refuses nothing but an object
// that has already paid.
void PaymentObject::OnInteractionAction(InteractionSystem*) {
    if (CanInteract) {
        OnInteraction();
    }
}

void PaymentObject::OnInteraction() {
    if (paid) {
        return;
    }
    // Untappable at once: the focus check would otherwise ready it again and pay twice.
    paid = true;
    DisableInteraction();
    StoreClient* cl = storeClient.Get();
    switch (PaymentType) {
    case CheckoutType::Card:
        // The card is not destroyed here: the client moves it to the terminal and drops it later.
        if (cl) {
            cl->PayByCard(transform());
        }
        break;
    case CheckoutType::Cash:
        engine::Tween::Scale(transform(), 0.0f, CashShrinkSeconds);
        if (cl) {
            cl->PayByCash(isMobilePayment);
        }
        // The delay of 0.4 s is longer than the 0.3 s shrink, so the cash has vanished before its
        // object goes.
        engine::Destroy(gameObject(), CashDestroySeconds);
        break;
    }
}

void PaymentObject::EnableInteraction() {
    if (paid) {
        return;
    }
    canInteractWithoutAim = true;
    ReadyForInteraction = true;
    CanInteract = true;
    ShowOutline(true);
}

void PaymentObject::DisableInteraction() {
    canInteractWithoutAim = false;
    ReadyForInteraction = false;
    CanInteract = false;
    ShowOutline(false);
}

} // namespace shopfloor
