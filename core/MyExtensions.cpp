#include "core/MyExtensions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shopfloor {

std::vector<engine::Transform*> MyExtensions::GetChildren(const engine::Transform* target) {
    return target ? target->children() : std::vector<engine::Transform*>{};
}

namespace {
void CollectPostOrder(const engine::Transform* t, std::vector<engine::Transform*>& out) {
    for (engine::Transform* child : t->children()) {
        CollectPostOrder(child, out);
        out.push_back(child);
    }
}

// A float is first taken as its 7-significant-digit decimal, so 0.1f rounds as 0.1 and not as
// 0.100000001; then that decimal is rounded to `precision` places, ties to even.
float RoundDecimal(float value, int precision) {
    if (!std::isfinite(value) || value == 0.0f) {
        return value;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    // buf: [-]d.dddddde[+-]xx
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    long long mantissa = 0;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + (*p - '0');
        }
    }
    const int exp10 = std::atoi(p + 1) - 6; // value = mantissa * 10^exp10
    const int drop = -exp10 - precision;     // digits to remove
    if (drop <= 0) {
        // Nothing left to round off: the 7-digit decimal itself is the result.
        return static_cast<float>(std::strtod(buf, nullptr));
    }
    if (drop > 18) {
        return negative ? -0.0f : 0.0f;
    }
    long long divisor = 1;
    for (int i = 0; i < drop; ++i) {
        divisor *= 10;
    }
    long long q = mantissa / divisor;
    const long long r = mantissa % divisor;
    if (r * 2 > divisor || (r * 2 == divisor && (q % 2) != 0)) {
        ++q;
    }
    const double result = static_cast<double>(q) / std::pow(10.0, precision);
    return static_cast<float>(negative ? -result : result);
}
} // namespace

std::vector<engine::Transform*> MyExtensions::GetAllChildren(const engine::Transform* target) {
    std::vector<engine::Transform*> out;
    if (target) {
        CollectPostOrder(target, out);
    }
    return out;
}

glm::vec3 MyExtensions::RoundToPlaces(const glm::vec3& value, int precision) {
    return {RoundDecimal(value.x, precision), RoundDecimal(value.y, precision), RoundDecimal(value.z, precision)};
}

float MyExtensions::FlatDistance(const glm::vec3& one, const glm::vec3& two) {
    const float dx = one.x - two.x;
    const float dz = one.z - two.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace shopfloor
