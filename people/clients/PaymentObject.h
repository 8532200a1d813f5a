#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "store/Interactable.h"
#include "store/layout/Checkout.h"

namespace shopfloor {

class StoreClient;

// The cash or card a client holds out at the counter (or at a job chair, for a mobile payment).
// It becomes tappable a second after it is made, unless a hired cashier runs the counter; the
// first tap pays and the object is never tappable again.
class PaymentObject : public Interactable {
public:
    static constexpr float ReadySeconds = 1.0f;
    static constexpr float CashShrinkSeconds = 0.3f;
    static constexpr float CashDestroySeconds = 0.4f;

    // ---- Authored ---------------------------------------------------------------------------
    CheckoutType PaymentType = CheckoutType::Cash;

    // ---- State ------------------------------------------------------------------------------
    engine::Handle<StoreClient> storeClient;
    bool isMobilePayment = false;
    // The object was tapped: it has paid and stays untappable for good.
    bool paid = false;

    // ---- Overrides ---------------------------------------------------------------------------
    void ShowOutlineImpl(bool flag) override;
    void OnInteractionAction(InteractionSystem* sourceContext) override;
    using Interactable::OnInteraction;

    // ---- Operations -------------------------------------------------------------------------
    void Init(StoreClient* cl, bool isMobilePayment, std::function<void()> onInteractionEnabled);
    void OnInteraction();
    // Both switch the aim-free tap, the readiness, CanInteract and the outline together. Enabling
    // does nothing once the object has paid.
    void EnableInteraction();
    void DisableInteraction();

private:
    engine::Routine ReadyAfterDelay(std::function<void()> onInteractionEnabled);
    engine::RoutineHandle readyRoutine;
};

} // namespace shopfloor
