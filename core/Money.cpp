#include "core/Money.h"

#include <cmath>
#include <cstdio>

namespace shopfloor {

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
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

float Money::RoundCentsHalfToEven(float value) {
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0);
}

std::string Money::FormatWhole(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(RoundHalfToEven(value)) + 0.0); // no "-0"
    return buf;
}

} // namespace shopfloor
