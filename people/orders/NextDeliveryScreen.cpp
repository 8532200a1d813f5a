/*
 * Shows the countdown to the next delivery with the price of speeding it up, and a popup when
 * goods arrive. UpdateNextDelivery is fed the current order, or null for none, and compares it
 * with its stored copy to decide when to show the screen, enable the buttons or schedule hiding.
 * The label and price are refreshed on each call that has an order. ShowDeliveryReady handles an
 * arrival separately, with its own popup timer. Both delayed hides keep their routine handle, so a
 * newer request can replace the older one.
 */
#include "people/orders/NextDeliveryScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Utils.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "people/orders/OrdersManager.h"
#include "services/RewardedType.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<NextDeliveryScreen>("NextDeliveryScreen")
                              .Field("TimeLabel", &NextDeliveryScreen::TimeLabel)
                              .Field("DeliveryReady", &NextDeliveryScreen::DeliveryReady)
                              .Field("premiumPrice", &NextDeliveryScreen::premiumPrice)
                              .Field("premiumSpeed", &NextDeliveryScreen::premiumSpeed)
                              .Field("advertSpeed", &NextDeliveryScreen::advertSpeed)
                              .Field("ToShift", &NextDeliveryScreen::ToShift)
                              .Method("SpeedUpPremium", &NextDeliveryScreen::SpeedUpPremium)
                              .Method("SpeedUpAdvert", &NextDeliveryScreen::SpeedUpAdvert);

void PlayUI(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}
} // namespace

// The price is one unit per started 30 seconds, up to 10: 29 s costs 1, 30 s costs 2, 95 s gives
// floor(3.17) + 1 = 4, and 270 s or more costs 10.
int NextDeliveryScreen::PremiumPriceFor(float time) {
    // Written as a negated comparison so that NaN also ends up free, along with negative and
    // nearly finished times.
    if (!(time >= 0.01f)) {
        return 0;
    }
    // The cap is applied while the value is still a float, so a huge time cannot overflow the
    // conversion to int.
    return static_cast<int>(std::min(std::floor(time / 30.0f) + 1.0f, 10.0f));
}

void NextDeliveryScreen::Show() {
    BaseUIScreen::Show();
    PlayUI(UIClipType::NOTIFICATION);
    if (engine::ui::Text* label = TimeLabel.Get()) {
        label->transform()->SetLocalScale(glm::vec3(1.0f));
    }
}

void NextDeliveryScreen::UpdateNextDelivery(const CartEntry* order) {
    const bool hadOrder = currentOrder.has_value();
    // Orders are told apart by queueSerial, since the remaining time of one order changes between
    // calls. Going from serial 4 to 5, from none to 5 or from 5 to none counts as a change; 5 to 5
    // only refreshes the time.
    const bool differs = order ? !hadOrder || currentOrder->queueSerial != order->queueSerial : hadOrder;
    if (differs) {
        if (order) {
            SetSpeedUpButtons(true);
            // Moving straight from one order to another leaves the screen as it is, so the
            // notification sound is not played again.
            if (!hadOrder) {
                Show();
            }
        } else {
            if (pendingHideMe_) {
                StopCoroutine(pendingHideMe_);
            }
            // The screen lingers for hideDelay after the last order. An order arriving meanwhile
            // does not stop this routine; the routine checks currentOrder itself when it wakes.
            pendingHideMe_ = StartCoroutine(ScheduledHideMe(hideDelay));
        }
    }
    if (order) {
        // A copy is kept, so the next comparison does not depend on the caller's entry still
        // existing.
        currentOrder = *order;
        UpdateRemainingTime(order->remainingOrderTime);
    } else {
        currentOrder.reset();
    }
}

void NextDeliveryScreen::UpdateRemainingTime(float time) {
    if (engine::ui::Text* label = TimeLabel.Get()) {
        label->SetText(LocalizationManager::GetLocalizedString("UI_NEXT_DELIVERY") + " " + Utils::FormatTime(time));
    }
    premiumVal = PremiumPriceFor(time);
    if (engine::ui::Text* price = premiumPrice.Get()) {
        price->SetText("<sprite index=1> " + std::to_string(premiumVal));
    }
}

void NextDeliveryScreen::ShowDeliveryReady() {
    UpdateRemainingTime(0.0f);
    if (engine::ui::Text* label = TimeLabel.Get()) {
        engine::Transform* t = label->transform();
        // A second arrival during the punch would otherwise start from a half-scaled label, so the
        // running tween is stopped and the scale reset first.
        engine::Tween::KillTweensOf(t);
        t->SetLocalScale(glm::vec3(1.0f));
        engine::Tween::PunchScale(t, glm::vec3(0.2f), 0.7f, 5, 1.0f);
    }
    engine::Log::Info("Showing delivery ready! " + FloatText(static_cast<float>(engine::Time::time)));
    // The buttons stay off until UpdateNextDelivery sees a different order or ShowIfHaveOrder is
    // called.
    SetSpeedUpButtons(false);
    salon::HairdressingManager* salonManager = salon::HairdressingManager::Instance();
    // The popup is not opened over a running salon minigame; the rest of the arrival handling
    // still takes place.
    if (engine::ui::AnimatedView* popup = DeliveryReady.Get(); popup && !(salonManager && salonManager->MinigameActive())) {
        popup->Show();
    }
    // Each arrival keeps the popup up for its full time.
    if (pendingPopupHide_) {
        StopCoroutine(pendingPopupHide_);
    }
    pendingPopupHide_ = StartCoroutine(ScheduledHide(deliveryReadyTime));
}

void NextDeliveryScreen::ShowIfHaveOrder() {
    if (currentOrder) {
        SetSpeedUpButtons(true);
        Show();
    }
}

void NextDeliveryScreen::SpeedUpPremium() {
    // The shown price may be stale (the screen is not updated while the designer job's house is
    // worked on): the charge is the first queued order's price, and only for a real order.
    OrdersManager* queue = OrdersManager::Instance();
    const CartEntry* first = queue ? queue->GetFirstOrder() : nullptr;
    GameManager* game = GameManager::Instance();
    if (!first || !game) {
        PlayUI(UIClipType::WRONG);
        return;
    }
    // The price is taken before the queue is sped up, because that call may change the order it is
    // computed from.
    const int price = PremiumPriceFor(first->remainingOrderTime);
    if (!game->HasEnoughPremium(price)) {
        PlayUI(UIClipType::WRONG);
        return;
    }
    PlayUI(UIClipType::CLICK);
    // Premium is deducted only once the queue reports success, so a refused speed-up costs
    // nothing.
    if (queue->SpeedUpCurrentOrder()) {
        game->DecreasePremium(price);
    }
}

void NextDeliveryScreen::SpeedUpAdvert() {
    PlayUI(UIClipType::CLICK);
    if (GameManager* game = GameManager::Instance()) {
        // Only the rewarded advert is requested here; neither the queue nor the premium balance is
        // touched.
        game->ShowRewarded(services::RewardedType::SPEED_UP_DEILIVERY, 0);
    }
}

void NextDeliveryScreen::SetSpeedUpButtons(bool active) {
    if (engine::GameObject* button = premiumSpeed.Get()) {
        button->SetActive(active);
    }
    if (engine::GameObject* button = advertSpeed.Get()) {
        button->SetActive(active);
    }
}

engine::Routine NextDeliveryScreen::ScheduledHideMe(float time) {
    co_await engine::WaitForSeconds(time);
    // Cleared once the wait is over, so a later change of order does not try to stop a routine
    // that has already run.
    pendingHideMe_ = {};
    // With a hideDelay of 2 s, for example, an order that arrives after 1 s keeps the screen open.
    if (!currentOrder) {
        Hide();
    }
}

engine::Routine NextDeliveryScreen::ScheduledHide(float time) {
    co_await engine::WaitForSeconds(time);
    pendingPopupHide_ = {};
    if (engine::ui::AnimatedView* popup = DeliveryReady.Get()) {
        popup->Hide();
    }
}

} // namespace shopfloor
