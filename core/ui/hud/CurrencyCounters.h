#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

struct IncomeBonusDatabox;

// One panel of the player's balances: money and premium currency, the pop-up of each money
// change and, while an income bonus runs, its percentage and remaining time.
class CurrencyCounters : public engine::Behaviour {
public:
    static constexpr float ChangeShownSeconds = 1.0f;
    static constexpr float ChangeFadeSeconds = 0.3f;

    engine::Handle<engine::ui::Text> Dollars;
    engine::Handle<engine::ui::Text> PremiumCurrency;
    // The pop-up of the last money change; transparent when idle.
    engine::Handle<engine::ui::Text> AddDollarsValue;
    // The income-bonus line; its object is active only while a bonus runs.
    engine::Handle<engine::ui::Text> ExtraDollarsIncome;
    // Not used.
    float lastDollars = 0.0f;
    // The running fade-out of the pop-up.
    engine::Tween hideTweener;

    // Listens to the income bonus's start and end; the pop-up starts transparent.
    void Start() override;
    void OnDestroy() override;
    // Rewrites the income-bonus line while it is shown.
    void Update() override;

    void UpdateDollars(float value);
    void UpdatePremium(int value);
    // The pop-up of a signed money change; 0 shows nothing.
    void ShowDollarsChange(float value);

    // The remaining bonus time: "mm:ss", or "h:mm:ss" from one hour on; never below zero.
    static std::string FormatBonusTime(double seconds);
    // "+{percent}% | {time}": the percentage cut to a whole number (12.9 gives 12).
    static std::string IncomeBonusLine(float percentage, double remainingSeconds);
    // Seconds from now to the bonus's end, in the clock its end date was written in.
    static double RemainingBonusSeconds(const IncomeBonusDatabox& bonus);

private:
    void SetIncomeLineActive(bool active);

    engine::Event<>::Token enabledToken_ = 0;
    engine::Event<>::Token disabledToken_ = 0;
    bool subscribed_ = false;
};

} // namespace shopfloor
