/*
 * Works out what the client pays for a finished job and lets the player raise it with a slider for
 * premium currency. Render derives the base payment and the slider's range from the client's order
 * and result, then the slider's handler keeps the texts and premiumValue current. OnAccept relies
 * on that state: it charges the premiumValue last computed and passes payment and costs to
 * DesignerClient. Payments move in multiples of Step(), counted from minProfit.
 */
#include "designer/AfterDoneOrderNegotiationsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/sound/SoundEngine.h"
#include "designer/DesignerClient.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderResult.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<AfterDoneOrderNegotiationsScreen>("AfterDoneOrderNegotiationsScreen")
                              .Base<BaseUIScreen>()
                              .Field("contentText", &AfterDoneOrderNegotiationsScreen::contentText)
                              .Field("minText", &AfterDoneOrderNegotiationsScreen::minText)
                              .Field("maxText", &AfterDoneOrderNegotiationsScreen::maxText)
                              .Field("profitText", &AfterDoneOrderNegotiationsScreen::profitText)
                              .Field("premiumValueText", &AfterDoneOrderNegotiationsScreen::premiumValueText)
                              .Field("costsLabel", &AfterDoneOrderNegotiationsScreen::costsLabel)
                              .Field("costsValueLabel", &AfterDoneOrderNegotiationsScreen::costsValueLabel)
                              .Field("clearProfitValueText", &AfterDoneOrderNegotiationsScreen::clearProfitValueText)
                              .Field("slider", &AfterDoneOrderNegotiationsScreen::slider)
                              .Field("maxPremiumCost", &AfterDoneOrderNegotiationsScreen::maxPremiumCost)
                              .Field("premiumValueMultiplier", &AfterDoneOrderNegotiationsScreen::premiumValueMultiplier)
                              .Field("profitRoundValue", &AfterDoneOrderNegotiationsScreen::profitRoundValue)
                              .Method("OnPlusClick", &AfterDoneOrderNegotiationsScreen::OnPlusClick)
                              .Method("OnMinusClick", &AfterDoneOrderNegotiationsScreen::OnMinusClick)
                              .Method("OnAccept", &AfterDoneOrderNegotiationsScreen::OnAccept);

void Set(const engine::Handle<engine::ui::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

std::string Money(double value) { return AfterDoneOrderNegotiationsScreen::FormatMoney(value) + " <sprite=0>"; }
} // namespace

// With step 10, 127.5 becomes 128 and then 120: the integer division drops the rest, so the result
// is moved towards zero and not to the nearest step. NaN and infinity give 0.
int AfterDoneOrderNegotiationsScreen::RoundToStep(double amount, int step) {
    if (!std::isfinite(amount)) {
        return 0;
    }
    const int s = step < 1 ? 1 : step;
    const double whole = std::nearbyint(amount);
    return static_cast<int>(whole) / s * s;
}

int AfterDoneOrderNegotiationsScreen::PremiumFor(float value, float minValue, float maxValue, int maxPremium) {
    const float range = maxValue - minValue;
    // Written as a negation so that a NaN range also ends here, ahead of the division.
    if (!(range > 0.0f)) {
        return 0;
    }
    // With a range of 1000 to 1200 and a maximum of 10, a value of 1100 costs 5. A value of 1010
    // gives 0.5, which truncates to 0.
    const float share = (value - minValue) / range * static_cast<float>(maxPremium);
    return std::isfinite(share) ? static_cast<int>(share) : 0;
}

std::string AfterDoneOrderNegotiationsScreen::FormatMoney(double value) {
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.2f", value);
    std::string text = buffer;
    // Trimming stops at the decimal point, which is why the zeros of a whole amount survive:
    // "100.00" becomes "100." and then "100", while "12.50" becomes "12.5".
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    // The sign follows the value as written: a value that rounds to nothing has none.
    if (text == "-0") {
        text = "0";
    }
    return text;
}

void AfterDoneOrderNegotiationsScreen::SetContext(const Context& c) {
    context = c;
    Render();
}

void AfterDoneOrderNegotiationsScreen::Render() {
    DesignerClient* client = context.Client.Get();
    const DesigningOrder* order = client ? client->DesigningOrder.get() : nullptr;
    const DesigningOrderResult* result = client ? client->DesigningOrderResult.get() : nullptr;
    // Both are needed for the sums below. Returning here leaves the texts, the slider and the
    // amounts as they were.
    if (!order || !result) {
        engine::Log::Error("AfterDoneOrderNegotiationsScreen: no client order or result to render");
        return;
    }
    Set(costsLabel, LocalizationManager::GetLocalizedString("UI_COSTS") + ":");
    const float ratio = result->GetTotalCorrectnessRatio();
    const int percent = result->GetCorrectnessPercentage();
    jobCosts = order->GetTotalCost();
    Set(costsValueLabel, Money(jobCosts));

    // The reward is scaled by the correctness ratio and brought down to a payment step. This is
    // the payment without a raise, and the amount the client's line names.
    profit = RoundToStep(static_cast<double>(ratio * order->Reward), Step());
    // 100 percent and above takes the first text, 75 to 99 the second and anything lower the
    // third.
    const char* key = percent >= 100  ? "UI_ORDER_ALL_COMPLETED_NPC_DIALOG"
                      : percent >= 75 ? "UI_ORDER_NOT_COMPLETED_FULL_MEDIUM_NPC_DIALOG"
                                      : "UI_ORDER_NOT_COMPLETED_FULL_NPC_DIALOG";
    Set(contentText, LocalizationManager::GetLocalizedStringParams(key, {std::to_string(profit) + " <sprite=0>"}));

    minProfit = profit;
    // The upper end is truncated to a step as well. With a multiplier of 1.2 and step 10, a profit
    // of 1000 gives 1200, but 40 gives 48 and then 40, so the range is empty and no raise is
    // possible.
    maxProfit = static_cast<int>(premiumValueMultiplier * static_cast<float>(profit)) / Step() * Step();
    // A multiplier below 1 would otherwise put the maximum under the minimum.
    if (maxProfit < minProfit) {
        maxProfit = minProfit;
    }

    if (engine::ui::Slider* s = slider.Get()) {
        // Listened once, whatever client was rendered before.
        if (listenedSlider_) {
            // Removed before the range is changed, so the handler does not run on a half-updated
            // range, and a second Render does not leave two subscriptions.
            listenedSlider_->onValueChanged.Remove(sliderToken_);
        }
        s->SetWholeNumbers(true);
        s->SetMinValue(static_cast<float>(minProfit));
        s->SetMaxValue(static_cast<float>(maxProfit));
        // The minimum is written again once the new maximum is in place. Going from a range of 250
        // to 300 to one of 500 to 600, the first write is for a moment above the old maximum.
        s->SetMinValue(static_cast<float>(minProfit));
        // Each render starts without a raise. No notification is sent, so the texts are refreshed
        // explicitly further down.
        s->SetValueWithoutNotify(static_cast<float>(minProfit));
        listenedSlider_ = s;
        sliderToken_ = s->onValueChanged.Add(this, &AfterDoneOrderNegotiationsScreen::OnSliderValueChange);
    }
    UpdateRewardValue();
    UpdatePremiumValue();
    Set(minText, std::to_string(minProfit) + " <sprite=0>");
    Set(maxText, std::to_string(maxProfit) + " <sprite=0>");
}

void AfterDoneOrderNegotiationsScreen::UpdateRewardValue() {
    float value = slider ? slider->value : static_cast<float>(minProfit);
    // A raise that costs no premium is not paid, so the texts show the unraised payment then.
    if (slider && PremiumFor(slider->value, slider->minValue, slider->maxValue, maxPremiumCost) <= 0) {
        value = static_cast<float>(profit);
    }
    Set(profitText, LocalizationManager::GetLocalizedString("UI_REWARD") + ": " + Money(value));
    // What is left after the job's costs; it is negative when they exceed the payment.
    Set(clearProfitValueText, Money(static_cast<double>(value) - static_cast<double>(jobCosts)));
}

void AfterDoneOrderNegotiationsScreen::UpdatePremiumValue() {
    // Kept as a member because OnAccept charges this number. It has to be refreshed after every
    // move of the slider.
    premiumValue = slider ? PremiumFor(slider->value, slider->minValue, slider->maxValue, maxPremiumCost) : 0;
    Set(premiumValueText, std::to_string(premiumValue) + "<sprite=1>");
}

void AfterDoneOrderNegotiationsScreen::OnSliderValueChange(float value) {
    engine::ui::Slider* s = slider.Get();
    if (s && !snapping_) {
        // The slider rests on the payment steps only, so what it shows is what the raise pays.
        const float step = static_cast<float>(Step());
        // Steps are counted from minProfit: with a minimum of 1000 and step 10, 1013 becomes 1000
        // + 1 * 10 = 1010. The clamp keeps the result inside the range.
        const float snapped = std::clamp(static_cast<float>(minProfit) + std::round((value - static_cast<float>(minProfit)) / step) * step,
                                         static_cast<float>(minProfit), static_cast<float>(maxProfit));
        if (snapped != s->value) {
            snapping_ = true;
            // Written without a notification so that the correction does not call this handler
            // again. It has to happen before the updates below, which read the slider and not the
            // value argument.
            s->SetValueWithoutNotify(snapped);
            snapping_ = false;
        }
    }
    UpdateRewardValue();
    UpdatePremiumValue();
}

void AfterDoneOrderNegotiationsScreen::OnPlusClick() {
    if (engine::ui::Slider* s = slider.Get()) {
        // SetValue is used here, not the silent variant, so the change can reach
        // OnSliderValueChange and refresh the texts and the premium.
        s->SetValue(std::clamp(s->value + static_cast<float>(Step()), static_cast<float>(minProfit), static_cast<float>(maxProfit)));
    }
}

void AfterDoneOrderNegotiationsScreen::OnMinusClick() {
    if (engine::ui::Slider* s = slider.Get()) {
        s->SetValue(std::clamp(s->value - static_cast<float>(Step()), static_cast<float>(minProfit), static_cast<float>(maxProfit)));
    }
}

void AfterDoneOrderNegotiationsScreen::OnAccept() {
    DesignerClient* client = context.Client.Get();
    // Without a premium the base payment is settled, even if the slider stands a little above it.
    if (premiumValue <= 0) {
        DesignerClient::AcceptAfterDoneOrderNegotiations(client, profit, jobCosts);
        return;
    }
    GameManager* game = GameManager::Instance();
    // Too little premium leaves everything as it was: nothing is charged or settled, and the
    // player can lower the raise and accept again.
    if (!game || !game->HasEnoughPremium(premiumValue)) {
        if (SoundEngine* sound = SoundEngine::Instance()) {
            sound->PlayUIClip(UIClipType::WRONG);
        }
        return;
    }
    game->DecreasePremium(premiumValue);
    // The raised payment is read from the slider only after the premium has been taken. Rounding
    // turns the float into the nearest whole amount, where a cast would cut it off.
    profit = slider ? static_cast<int>(std::lround(slider->value)) : profit;
    DesignerClient::AcceptAfterDoneOrderNegotiations(client, profit, jobCosts);
}

void AfterDoneOrderNegotiationsScreen::OnDestroy() {
    // The handle is checked because the slider may be gone before this screen.
    if (listenedSlider_) {
        listenedSlider_->onValueChanged.Remove(sliderToken_);
    }
    listenedSlider_ = {};
    BaseUIScreen::OnDestroy();
}

} // namespace shopfloor
