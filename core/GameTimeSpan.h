#pragma once
#include <cstdint>
#include <string>

namespace shopfloor {

// A point in game time (day number, seconds of that day) or a length of game time (whole days,
// remaining seconds). Compared by day, then time, strictly.
struct GameTimeSpan {
    int32_t Day = 0;
    float DayTime = 0.0f;

    GameTimeSpan() = default;
    GameTimeSpan(int32_t day, float dayTime) : Day(day), DayTime(dayTime) {}

    static GameTimeSpan Zero() { return {}; }

    // From a system time span given in seconds: whole days, and the rest in seconds.
    static GameTimeSpan FromTimeSpan(double totalSeconds) {
        const auto days = static_cast<int32_t>(totalSeconds / 86400.0);
        return {days, static_cast<float>(totalSeconds) - static_cast<float>(days) * 86400.0f};
    }
    // The system time span (in seconds) of DayTime seconds plus Day days.
    double AsTimeSpan() const { return static_cast<double>(DayTime) + static_cast<double>(Day) * 86400.0; }

    // The localized "UI_GAME_TIME_SPAN_FMT" text with days, hours and minutes.
    std::string ToLocalizedString() const;

    friend bool operator>(const GameTimeSpan& a, const GameTimeSpan& b) {
        return a.Day == b.Day ? a.DayTime > b.DayTime : a.Day > b.Day;
    }
    friend bool operator<(const GameTimeSpan& a, const GameTimeSpan& b) {
        return a.Day == b.Day ? a.DayTime < b.DayTime : a.Day < b.Day;
    }
    friend bool operator==(const GameTimeSpan& a, const GameTimeSpan& b) {
        return a.Day == b.Day && a.DayTime == b.DayTime;
    }
};

// The first constructor as a free helper over a system time span.
inline GameTimeSpan ToGameTimeSpan(double timeSpanSeconds) { return GameTimeSpan::FromTimeSpan(timeSpanSeconds); }

} // namespace shopfloor
