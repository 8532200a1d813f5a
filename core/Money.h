#pragma once
#include <string>

namespace shopfloor {

// The game's money rounding, in one place: prices are single-precision floats and whole-number
// roundings take halves to the even neighbour.
struct Money {
    // 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    static float RoundHalfToEven(float value);
    // To cents: the amount widened to double, midpoints to the even cent.
    static float RoundCentsHalfToEven(float value);
    // A whole amount as invariant text without decimals ("8", "-3").
    static std::string FormatWhole(float value);
    // "0.00": two decimals, halves away from zero, no grouping (7.5 gives "7.50").
    static std::string FormatCents(float value);
    // "0.##": at most two decimals, trailing zeros dropped (12.50 gives "12.5", 3 gives "3").
    static std::string FormatUpToCents(float value);
    // "0.##" with a "+" before a gain (12.5 gives "+12.5", -3.25 gives "-3.25").
    static std::string FormatChange(float value);
};

} // namespace shopfloor
