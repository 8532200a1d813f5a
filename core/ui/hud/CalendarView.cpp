/*
 * Keeps two labels in step with the game clock. Start reads the day and subscribes, then waits for
 * localization before it writes the first day label. Update polls the clock and rewrites a label
 * only when its value has moved far enough, while the day-state and locale events force a rewrite
 * in between. OnDestroy undoes both subscriptions, since their handlers capture this.
 */
#include "core/ui/hud/CalendarView.h"

#include <cmath>

#include "core/GameTimeManager.h"
#include "core/LocalizationManager.h"
#include "core/Utils.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<CalendarView>("CalendarView")
                              .Field("dayLabel", &CalendarView::dayLabel)
                              .Field("hourLabel", &CalendarView::hourLabel);

// The second modulo is needed because % keeps the sign of a negative number in C++: -1 gives (-1 +
// 7) % 7 = 6, Sunday, and 8 gives 1, Tuesday.
DayType ToDayType(int type) {
    // The clock keeps its day type in 0..6; anything else is a programming error upstream.
    return static_cast<DayType>(((type % 7) + 7) % 7);
}
} // namespace

std::string CalendarView::DayLabelText(DayType type) {
    // The enum counts from 0 and the string keys from 1, so Wednesday (2) reads "DAY_3".
    const std::string key = "DAY_" + std::to_string(static_cast<int>(type) + 1);
    return engine::ui::ToUpperInvariant(LocalizationManager::GetLocalizedString(key));
}

void CalendarView::Start() { StartCoroutine(StartRoutine()); }

engine::Routine CalendarView::StartRoutine() {
    if (GameTimeManager* clock = GameTimeManager::Instance()) {
        // Taking the day now keeps Update from seeing a change merely because the default was
        // Monday.
        dayType = ToDayType(clock->CurrentDayType());
    }
    dayStateToken_ = GameTimeManager::e_OnDayStateChanged.Add([this](DayStateType s) { OnDayStateChange(s); });
    dayStateSubscribed_ = true;
    co_await engine::Localization::Current().Initialize();
    // Set only after the wait, so a null pointer tells OnDestroy that the locale handler was not
    // added yet.
    localization_ = &engine::Localization::Current();
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { OnLocaleChanged(l); });
    WriteDayLabel();
}

void CalendarView::OnDestroy() {
    if (dayStateSubscribed_) {
        GameTimeManager::e_OnDayStateChanged.Remove(dayStateToken_);
        dayStateSubscribed_ = false;
    }
    // The weak token shows whether the localization object still exists. Once it has expired the
    // raw pointer dangles and must not be used.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
}

void CalendarView::WriteDayLabel() {
    if (engine::ui::Text* text = dayLabel.Get()) {
        text->text = DayLabelText(dayType);
    }
}

void CalendarView::WriteHour(float time) {
    if (engine::ui::Text* text = hourLabel.Get()) {
        text->text = Utils::GetHourTime(time);
    }
}

void CalendarView::Update() {
    GameTimeManager* clock = GameTimeManager::Instance();
    if (!clock) {
        // Reported once per view, as this runs each frame.
        if (!reportedNoClock_) {
            engine::Log::Warning("CalendarView: no GameTimeManager to follow");
            reportedNoClock_ = true;
        }
        return;
    }
    const float t = clock->CurrentTime();
    // Compares with the last written time, not the last frame's, so small steps add up: after a
    // write at 100.0, 100.6 is skipped and 101.2 is written. The absolute difference also catches
    // a clock set back. The initial -1 lets a time of 0 through.
    if (std::fabs(t - prevTime) >= 1.0f) {
        prevTime = t;
        WriteHour(t);
    }
    const DayType current = ToDayType(clock->CurrentDayType());
    if (current != dayType) {
        dayType = current;
        WriteDayLabel();
    }
}

void CalendarView::OnDayStateChange(DayStateType) {
    if (GameTimeManager* clock = GameTimeManager::Instance()) {
        // Writes at once, without the one-second threshold that Update applies.
        WriteHour(clock->CurrentTime());
    }
}

void CalendarView::OnLocaleChanged(const engine::Locale&) { WriteDayLabel(); }

} // namespace shopfloor
