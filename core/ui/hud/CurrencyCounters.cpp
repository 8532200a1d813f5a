/*
 * Shows balances, a fading pop-up for money changes and a countdown line for the income bonus.
 * Balances and changes are pushed in through the Update... and Show... methods, whereas the bonus
 * line is pulled from PlayerManager each frame while visible. Events from PlayerManager only
 * switch that line's object on or off; its text comes from Update. The static helpers do the time
 * and percentage formatting without touching the panel.
 */
#include "core/ui/hud/CurrencyCounters.h"

#include <cmath>
#include <cstdint>

#include "core/Money.h"
#include "core/PlayerManager.h"
#include "core/save/SaveRecords.h"
#include "engine/content/Registration.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<CurrencyCounters>("CurrencyCounters")
                              .Field("Dollars", &CurrencyCounters::Dollars)
                              .Field("PremiumCurrency", &CurrencyCounters::PremiumCurrency)
                              .Field("AddDollarsValue", &CurrencyCounters::AddDollarsValue)
                              .Field("ExtraDollarsIncome", &CurrencyCounters::ExtraDollarsIncome)
                              .Method("UpdateDollars", &CurrencyCounters::UpdateDollars)
                              .Method("UpdatePremium", &CurrencyCounters::UpdatePremium)
                              .Method("ShowDollarsChange", &CurrencyCounters::ShowDollarsChange);

std::string TwoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

} // namespace

std::string CurrencyCounters::FormatBonusTime(double seconds) {
    // Non-finite and negative input becomes 0 before the cast, because converting such a double as
    // NaN to an integer is undefined. 3725.9 is cut to 3725.
    const auto total = static_cast<int64_t>(std::isfinite(seconds) && seconds > 0.0 ? std::floor(seconds) : 0.0);
    const int64_t hours = total / 3600;
    // Minutes are taken modulo 60 because the hours are printed apart: 3725 gives hour 1, (62 %
    // 60) = 2 and 5, so "1:02:05", while 125 gives "02:05".
    const std::string minutesSeconds = TwoDigits((total / 60) % 60) + ":" + TwoDigits(total % 60);
    // A bonus of an hour or more would otherwise read as a few minutes.
    return hours >= 1 ? std::to_string(hours) + ":" + minutesSeconds : minutesSeconds;
}

std::string CurrencyCounters::IncomeBonusLine(float percentage, double remainingSeconds) {
    const auto whole = static_cast<int64_t>(std::isfinite(percentage) ? std::trunc(percentage) : 0.0f);
    return "+" + std::to_string(whole) + "% | " + FormatBonusTime(remainingSeconds);
}

double CurrencyCounters::RemainingBonusSeconds(const IncomeBonusDatabox& bonus) {
    // The current time must be of the same kind as the end date. Mixing UTC with local time would
    // shift the countdown by the time zone offset.
    const engine::DateTime now =
        bonus.BonusEndDate.kind == engine::DateTimeKind::Utc ? engine::Clock::UtcNow() : engine::Clock::Now();
    const double left = bonus.BonusEndDate.SecondsSince(now);
    return left > 0.0 ? left : 0.0;
}

void CurrencyCounters::Start() {
    // The handlers capture this, so OnDestroy has to remove them; subscribed_ keeps it from
    // removing tokens that were never issued when Start has not run.
    enabledToken_ = PlayerManager::IncomeBonusEnabled.Add([this] { SetIncomeLineActive(true); });
    disabledToken_ = PlayerManager::IncomeBonusDisabled.Add([this] { SetIncomeLineActive(false); });
    subscribed_ = true;
    if (engine::ui::Text* popup = AddDollarsValue.Get()) {
        popup->color.a = 0.0f;
    }
}

void CurrencyCounters::OnDestroy() {
    if (subscribed_) {
        PlayerManager::IncomeBonusEnabled.Remove(enabledToken_);
        PlayerManager::IncomeBonusDisabled.Remove(disabledToken_);
        subscribed_ = false;
    }
    // Stops a pending fade from outliving the panel that started it.
    hideTweener.Kill();
}

void CurrencyCounters::SetIncomeLineActive(bool active) {
    if (engine::ui::Text* line = ExtraDollarsIncome.Get()) {
        line->gameObject()->SetActive(active);
    }
}

void CurrencyCounters::Update() {
    engine::ui::Text* line = ExtraDollarsIncome.Get();
    // An inactive line is skipped, which avoids fetching the bonus and building a string that
    // nobody sees.
    if (!line || !line->gameObject()->activeInHierarchy()) {
        return;
    }
    PlayerManager* player = PlayerManager::Instance();
    if (!player) {
        // Without a player the old countdown would freeze on screen, so the text is emptied.
        line->text.clear();
        return;
    }
    const IncomeBonusDatabox bonus = player->GetIncomeBonusData();
    line->text = IncomeBonusLine(bonus.BonusPercentage, RemainingBonusSeconds(bonus));
}

void CurrencyCounters::UpdateDollars(float value) {
    if (engine::ui::Text* text = Dollars.Get()) {
        text->text = Money::FormatCents(value);
    }
}

void CurrencyCounters::UpdatePremium(int value) {
    if (engine::ui::Text* text = PremiumCurrency.Get()) {
        text->text = std::to_string(value);
    }
}

void CurrencyCounters::ShowDollarsChange(float value) {
    if (value == 0.0f) {
        return;
    }
    engine::ui::Text* popup = AddDollarsValue.Get();
    if (!popup) {
        engine::Log::Warning("CurrencyCounters " + gameObject()->name + ": no AddDollarsValue to show the change on");
        return;
    }
    // Full opacity is restored first, since an earlier fade may have left the pop-up partly or
    // fully transparent.
    popup->color.a = 1.0f;
    popup->text = Money::FormatChange(value);
    // The previous fade has to end here, or it would dim the new amount too early. A second change
    // replaces the first amount, and the time starts again: shown for 1 s, then faded over 0.3 s.
    hideTweener.Kill();
    hideTweener = engine::ui::Fade(popup, 0.0f, ChangeFadeSeconds).SetDelay(ChangeShownSeconds);
}

} // namespace shopfloor
