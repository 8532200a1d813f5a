/*
 * Converts between tick counts and calendar dates, reads and writes ISO 8601 text, and runs an
 * adjustable wall clock. Calendar work goes through a pair of inverse day-count functions. The
 * clock's methods share one state, built on first use: UTC time is a start point plus frame time
 * plus a manual advance, and local time adds an offset in minutes to that.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Time.h"

namespace engine {
namespace {

// Days from 0001-01-01 to y-m-d in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no later month.
    y -= m <= 2;
    // Eras are 400-year blocks of 146097 days; the adjustment makes the division round down for
    // negative years, where C++ rounds toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: 1 March gives 0 and 1 January (153 * 10 + 2) / 5 = 306. So for
    // 0001-01-01 y is 0, doe is 306, and the result is 306 - 719468 + 719162 = 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 719162; // 719162 = days from 0001-01-01 to 1970-01-01
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 of an era is a 29 February: (1460 -
    // 1) / 365 = 3 keeps it in year 3, where 1460 / 365 would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

struct ClockState {
    DateTime start;
    double advanced = 0.0;
    int offsetMinutes = 0;
};

ClockState& State() {
    // The offset is read once here, so a later change of the machine's zone shows only after
    // Reset.
    static ClockState s = [] {
        ClockState init;
        init.start = Clock::SystemUtcNow();
        init.offsetMinutes = Clock::SystemUtcOffsetMinutes();
        return init;
    }();
    return s;
}

} // namespace

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
    return {UnixEpochTicks + static_cast<int64_t>(std::llround(seconds * TicksPerSecond)), kind};
}

// No range checks: day, hour, minute and second simply add up, so a surplus carries over, while
// the month must be 1 to 12. Parse checks its parts first and uses the carry for second 60.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, double second, DateTimeKind kind) {
    const int64_t days = DaysFromCivil(year, month, day);
    const int64_t t = days * TicksPerDay + (static_cast<int64_t>(hour) * 3600 + minute * 60) * TicksPerSecond +
                      static_cast<int64_t>(std::llround(second * TicksPerSecond));
    return {t, kind};
}

std::optional<DateTime> DateTime::Parse(std::string_view s, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<DateTime> {
        if (why) {
            *why = reason;
        }
        return std::nullopt;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    auto digits = [&](size_t pos, size_t count, int& out) {
        if (pos + count > s.size()) {
            return false;
        }
        out = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (s[i] < '0' || s[i] > '9') {
                return false;
            }
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    // The first digits call checks its own bounds; the size test then has to come before s[4] and
    // s[7] are read.
    if (!digits(0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' || !digits(8, 2, d)) {
        return refuse("not a date of the form yyyy-mm-dd");
    }
    if (mo < 1 || mo > 12) {
        return refuse("the month is not 01 to 12");
    }
    // A day past the month's end is refused rather than rolled into the next month.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    static constexpr int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d < 1 || d > monthDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) {
        return refuse("the day is not in that month");
    }
    size_t pos = 10;
    int64_t fracTicks = 0;
    if (pos == s.size()) {
        return FromParts(y, mo, d, 0, 0, 0, DateTimeKind::Unspecified);
    }
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') {
        // A zone needs a time of day to apply to.
        return refuse("the date is followed by something other than a time");
    }
    if (!digits(pos + 1, 2, h) || s.size() < pos + 6 || s[pos + 3] != ':' || !digits(pos + 4, 2, mi)) {
        return refuse("the time is not of the form hh:mm[:ss[.fraction]]");
    }
    pos += 6;
    if (pos < s.size() && s[pos] == ':') {
        if (!digits(pos + 1, 2, se)) {
            return refuse("the seconds are not two digits");
        }
        pos += 3;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            const size_t first = pos;
            int64_t scale = TicksPerSecond / 10;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                // A fraction of .25 gives 2 * 1,000,000 + 5 * 100,000 = 2,500,000 ticks. After
                // seven digits scale is 0, so further digits are accepted but dropped.
                fracTicks += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == first) {
                return refuse("a decimal point with no fraction digits");
            }
        }
    }
    // Second 60 allows for a leap second; 23:59:60 becomes 00:00:00 of the next day.
    if (h > 23 || mi > 59 || se > 60) {
        return refuse("the time of day is out of range");
    }
    DateTime result = FromParts(y, mo, d, h, mi, se, DateTimeKind::Unspecified);
    result.ticks += fracTicks;
    if (pos < s.size()) {
        if ((s[pos] == 'Z' || s[pos] == 'z') && pos + 1 == s.size()) {
            result.kind = DateTimeKind::Utc;
        } else if ((s[pos] == '+' || s[pos] == '-') && pos + 6 == s.size() && s[pos + 3] == ':') {
            int oh = 0, om = 0;
            if (!digits(pos + 1, 2, oh) || !digits(pos + 4, 2, om)) {
                return refuse("the zone offset is not of the form +hh:mm");
            }
            if (oh > 23 || om > 59) {
                return refuse("the zone offset is past +-23:59");
            }
            const int64_t offset = (static_cast<int64_t>(oh) * 3600 + om * 60) * TicksPerSecond;
            // Local time is UTC plus the offset, so going to UTC reverses the sign: 05:30+02:00
            // becomes 03:30, and the date may change too.
            result.ticks += s[pos] == '+' ? -offset : offset;
            result.kind = DateTimeKind::Utc;
        } else {
            return refuse("the time is followed by something other than Z or +hh:mm");
        }
    }
    return result;
}

// At present-day dates the difference is above 2^53 ticks, so a double can lose the last digit;
// ToIso8601 keeps every tick.
double DateTime::ToUnixSeconds() const { return static_cast<double>(ticks - UnixEpochTicks) / TicksPerSecond; }

std::string DateTime::ToIso8601() const {
    char buf[40];
    // Local values get no suffix either, so Parse reads them back as unspecified.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%s", Year(), Month(), Day(), Hour(), Minute(),
                  Second(), static_cast<long long>(((ticks % TicksPerSecond) + TicksPerSecond) % TicksPerSecond),
                  kind == DateTimeKind::Utc ? "Z" : "");
    return buf;
}

DateTime DateTime::AddSeconds(double seconds) const {
    return {ticks + static_cast<int64_t>(std::llround(seconds * TicksPerSecond)), kind};
}

double DateTime::SecondsSince(const DateTime& other) const {
    return static_cast<double>(ticks - other.ticks) / TicksPerSecond;
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks / TicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks / TicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks / TicksPerDay, y, m, d);
    return d;
}
int DateTime::Hour() const { return static_cast<int>((ticks % TicksPerDay) / (3600 * TicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>((ticks % (3600 * TicksPerSecond)) / (60 * TicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>((ticks % (60 * TicksPerSecond)) / TicksPerSecond); }
int DateTime::DayOfYear() const {
    return static_cast<int>(ticks / TicksPerDay - DaysFromCivil(Year(), 1, 1)) + 1;
}

DateTime Clock::UtcNow() {
    const ClockState& s = State();
    return s.start.AddSeconds(Time::realtimeSinceStartup + s.advanced);
}

DateTime Clock::Now() {
    // The ticks themselves are shifted, and comparisons look at ticks alone, so compare a local
    // value with another local one, not with a UTC one.
    DateTime t = UtcNow().AddSeconds(State().offsetMinutes * 60.0);
    t.kind = DateTimeKind::Local;
    return t;
}

void Clock::SetStart(DateTime utc) {
    utc.kind = DateTimeKind::Utc;
    State().start = utc;
    // Cancels the frame time already run, so the clock reads the new start at this moment: at 12
    // s, 12 - 12 = 0.
    State().advanced = -Time::realtimeSinceStartup;
}

DateTime Clock::Start() { return State().start; }
void Clock::Advance(double seconds) { State().advanced += seconds; }
void Clock::SetUtcOffsetMinutes(int minutes) { State().offsetMinutes = minutes; }
int Clock::UtcOffsetMinutes() { return State().offsetMinutes; }

DateTime Clock::SystemUtcNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double secs = std::chrono::duration<double>(now).count();
    return DateTime::FromUnixSeconds(secs, DateTimeKind::Utc);
}

int Clock::SystemUtcOffsetMinutes() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

void Clock::Reset() {
    ClockState& s = State();
    s.start = SystemUtcNow();
    s.advanced = 0.0;
    s.offsetMinutes = SystemUtcOffsetMinutes();
}

} // namespace engine
