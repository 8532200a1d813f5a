#pragma once
#include <algorithm>

#include <glm/vec2.hpp>

#include "engine/content/Color.h"

namespace engine::ui {

using engine::Color;

namespace Colors {
inline constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color clear{0.0f, 0.0f, 0.0f, 0.0f};
} // namespace Colors

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Lower and left edges inside, upper and right edges outside.
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;

    static Rect FromMinMax(const glm::vec2& a, const glm::vec2& b) {
        const glm::vec2 lo(std::min(a.x, b.x), std::min(a.y, b.y));
        const glm::vec2 hi(std::max(a.x, b.x), std::max(a.y, b.y));
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    static Rect Intersect(const Rect& a, const Rect& b) {
        const glm::vec2 lo(std::max(a.x, b.x), std::max(a.y, b.y));
        const glm::vec2 hi(std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax()));
        return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
    }
};

// Inner margins of a layout container, in its own units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Where content sits inside a box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0 (left) to 1 (right) and 0 (top) to 1 (bottom) of an anchor.
inline glm::vec2 AlignmentFactors(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

} // namespace engine::ui
