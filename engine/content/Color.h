#pragma once

namespace engine {

// A colour as four floats in 0..1; authored as [r, g, b] (opaque) or [r, g, b, a].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    bool operator==(const Color&) const = default;
};

} // namespace engine
