#pragma once
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Slider;
class Text;
} // namespace engine::ui

namespace shopfloor {

class DesignerClient;

// The settlement of a job done well enough: the client's payment, which the player may raise by
// up to a fifth for premium currency, in steps of profitRoundValue.
class AfterDoneOrderNegotiationsScreen : public BaseUIScreen {
public:
    struct Context {
        engine::Handle<DesignerClient> Client;
    };

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> contentText;
    engine::Handle<engine::ui::Text> minText;
    engine::Handle<engine::ui::Text> maxText;
    engine::Handle<engine::ui::Text> profitText;
    engine::Handle<engine::ui::Text> premiumValueText;
    engine::Handle<engine::ui::Text> costsLabel;
    engine::Handle<engine::ui::Text> costsValueLabel;
    engine::Handle<engine::ui::Text> clearProfitValueText;
    engine::Handle<engine::ui::Slider> slider;
    int maxPremiumCost = 10;
    float premiumValueMultiplier = 1.2f;
    int profitRoundValue = 10;

    // ---- State ------------------------------------------------------------------------------
    Context context;
    int profit = 0;
    float jobCosts = 0.0f;
    int minProfit = 0;
    int maxProfit = 0;
    int premiumValue = 0;

    // Renders for the client.
    void SetContext(const Context& c);
    void Render();
    void UpdateRewardValue();
    void UpdatePremiumValue();
    void OnSliderValueChange(float value);
    void OnPlusClick();
    void OnMinusClick();
    void OnAccept();
    void OnDestroy() override;

    // amount rounded to a whole number (halves to even), then truncated to a multiple of step
    // (a step below 1 counts as 1).
    static int RoundToStep(double amount, int step);
    // Premium for a raise: the share of the range times maxPremiumCost, truncated; 0 for an empty range.
    static int PremiumFor(float value, float minValue, float maxValue, int maxPremiumCost);
    // Money as shown: at most two decimals, no trailing zeros, never "-0".
    static std::string FormatMoney(double value);

private:
    int Step() const { return profitRoundValue < 1 ? 1 : profitRoundValue; }
    engine::Handle<engine::ui::Slider> listenedSlider_;
    engine::Event<float>::Token sliderToken_ = 0;
    bool snapping_ = false;
};

} // namespace shopfloor
