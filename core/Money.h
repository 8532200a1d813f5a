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
};

} // namespace shopfloor
