/*
 * Rounds and prints money amounts. The rounding functions take halves to the even neighbour, while
 * the cent formats share FormatDecimal, which works on decimal text and takes halves away from
 * zero. The two can therefore differ on the same amount: 0.125 rounds to 0.12 but prints as
 * "0.13".
 */
#include "core/Money.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace shopfloor {

namespace {

// The value rounded to `decimals` places, halves away from zero, on the shortest decimal text
// that reads back as the same float (so 2.675f, written 2.675, gives 2.68). With trimZeros the
// trailing zeros of the fraction go, and the point with them.
std::string FormatDecimal(float value, int decimals, bool trimZeros) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0.0f ? "Infinity" : "-Infinity";
    }
    char buf[64];
    // Fixed notation keeps exponents out of the text, so it can be split at the point; 64
    // characters are enough for any finite float.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, result.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        text.erase(0, 1);
    }
    const size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // The first dropped digit decides alone. The size test comes first so that a short fraction is
    // not read past its end.
    const bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');
    if (roundUp) {
        std::string digits = whole + fraction;
        int i = static_cast<int>(digits.size()) - 1;
        // Carries through trailing nines: 9.995 is cut to the digits 999, which become 000 and
        // then 1000 with the inserted 1.
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) {
            digits[static_cast<size_t>(i)] = '0';
        }
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            digits.insert(digits.begin(), '1');
        }
        // Split from the back, because a carry may have made the whole part longer: 1000 gives
        // "10" and "00".
        whole = digits.substr(0, digits.size() - fraction.size());
        fraction = digits.substr(digits.size() - fraction.size());
    }
    if (trimZeros) {
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
    }
    // A negative amount that rounds to nothing loses its sign, so -0.004 prints as "0.00" with two
    // decimals.
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

} // namespace

float Money::RoundHalfToEven(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const float floor = std::floor(value);
    const float diff = value - floor;
    if (diff < 0.5f) {
        return floor;
    }
    if (diff > 0.5f) {
        return floor + 1.0f;
    }
    // Exactly halfway: the even one of the two neighbours wins. For -2.5 the floor is -3, which is
    // odd, so the result is -2.
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

float Money::RoundCentsHalfToEven(float value) {
    // nearbyint follows the current rounding mode, which is to even by default. The float nearest
    // 2.675 lies just below it, so this gives 2.67 where FormatCents prints "2.68".
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0);
}

std::string Money::FormatWhole(float value) {
    char buf[64];
    // The value is already whole here, so "%.0f" has nothing left to round.
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(RoundHalfToEven(value)) + 0.0); // no "-0"
    return buf;
}

std::string Money::FormatCents(float value) { return FormatDecimal(value, 2, false); }

std::string Money::FormatUpToCents(float value) { return FormatDecimal(value, 2, true); }

std::string Money::FormatChange(float value) {
    const std::string text = FormatDecimal(value, 2, true);
    return value > 0.0f ? "+" + text : text;
}

} // namespace shopfloor
