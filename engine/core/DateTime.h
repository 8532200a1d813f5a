#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar date and time in 100 ns ticks since 0001-01-01 00:00, with its kind, so saved
// values keep their precision and their meaning (UTC or local).
struct DateTime {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // Ticks of 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, double second = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);
    // ISO 8601: "2026-12-26T05:34:28Z", with optional fraction and "+hh:mm" offset; an offset or
    // "Z" gives a UTC value, none an unspecified one. An impossible date or offset is refused,
    // with the reason in `why` when given.
    static std::optional<DateTime> Parse(std::string_view text, std::string* why = nullptr);

    double ToUnixSeconds() const;
    // Round-trip text: "yyyy-MM-ddTHH:mm:ss.fffffff" with "Z" for UTC.
    std::string ToIso8601() const;

    DateTime AddSeconds(double seconds) const;
    // Seconds from other to this.
    double SecondsSince(const DateTime& other) const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfYear() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};

// The wall clock. Headless runs move it with the simulated frames from a start point (the machine's
// clock when the world starts, or a host setting), so a run at any speed sees the times a real-time
// run would; tests can jump it.
class Clock {
public:
    static DateTime UtcNow();
    static DateTime Now();
    static void SetStart(DateTime utc);
    static DateTime Start();
    // Moves the clock without moving frame time (a player away from the game).
    static void Advance(double seconds);
    static void SetUtcOffsetMinutes(int minutes);
    static int UtcOffsetMinutes();
    // The machine's clock and zone; used at start unless the host sets otherwise.
    static DateTime SystemUtcNow();
    static int SystemUtcOffsetMinutes();
    static void Reset();
};

} // namespace engine
