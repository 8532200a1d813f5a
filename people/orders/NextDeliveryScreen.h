#pragma once
#include <optional>

#include "core/catalogue/StoreCart.h"
#include "core/ui/BaseUIScreen.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The corner panel of the delivery queue: the time to the next delivery, the premium and the
// rewarded-video speed-up buttons, and a short "delivery ready" popup after each arrival. It is
// on screen while an order is queued and hides 2.5 s after the queue emptied.
class NextDeliveryScreen : public BaseUIScreen {
public:
    // Seconds between the queue emptying and the screen hiding, and the popup's time on screen.
    static constexpr float hideDelay = 2.5f;
    static constexpr float deliveryReadyTime = 3.0f;

    engine::Handle<engine::ui::Text> TimeLabel;
    // The order whose time is shown (a copy, told apart by its queue serial), or none.
    std::optional<CartEntry> currentOrder;
    engine::Handle<engine::ui::AnimatedView> DeliveryReady;
    // Premium currency to deliver the current order now.
    int premiumVal = 0;
    engine::Handle<engine::ui::Text> premiumPrice;
    engine::Handle<engine::GameObject> premiumSpeed;
    engine::Handle<engine::GameObject> advertSpeed;
    // Authored for the layout; not read.
    engine::Handle<engine::Transform> ToShift;

    // The premium price of delivering an order due in `time` seconds: 0 below 0.01 s, else one
    // more per started 30 s, at most 10.
    static int PremiumPriceFor(float time);

    void Show() override;
    // A new current order shows the buttons (and the screen when none was shown); none starts
    // the delayed hide. With an order, its time is shown.
    void UpdateNextDelivery(const CartEntry* order);
    void ShowDeliveryReady();
    // After the designer job's house: back on screen while an order is current.
    void ShowIfHaveOrder();
    // Button handlers. The premium one charges the first queued order's price, and nothing on an
    // empty queue.
    void SpeedUpPremium();
    void SpeedUpAdvert();
    void UpdateRemainingTime(float time);

private:
    engine::Routine ScheduledHideMe(float time);
    engine::Routine ScheduledHide(float time);
    void SetSpeedUpButtons(bool active);

    engine::RoutineHandle pendingHideMe_;
    engine::RoutineHandle pendingPopupHide_;
};

} // namespace shopfloor
