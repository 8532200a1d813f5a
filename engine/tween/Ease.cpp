/*
 * Maps linear progress to eased progress through one switch, with small helpers for the power,
 * bounce and elastic families. The functions are pure and keep no state, so they can be called in
 * any order. Most in-out forms run an "in" curve at half height up to t = 0.5 and an "out" curve
 * after it, meeting at 0.5. The input is not clamped as a whole; only some curves guard their
 * ends.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDefaultOvershoot = 1.70158f;

float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

float InPower(float t, int n) { return Pow(t, n); }
float OutPower(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
// The factor 2^(n-1) makes the first half reach 0.5 at t = 0.5, where the second half takes over.
// For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 * 0.5 = 0.875.
float InOutPower(float t, int n) {
    return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(2.0f - 2.0f * t, n) * 0.5f;
}

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic: a decaying sine whose phase shift makes it pass exactly through the end points.
float ElasticIn(float t, float amplitude, float period) {
    // The decay term is still 2^-10 at the far end rather than zero, so the end values are
    // returned directly.
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    // The asin needs an amplitude of at least 1, which EvaluateEase ensures; a smaller one would
    // give NaN. With amplitude 1 the shift is a quarter period, 0.075 for a period of 0.3.
    const float shift = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    const float u = t - 1.0f;
    return -(amplitude * std::exp2(10.0f * u) * std::sin((u - shift) * 2.0f * kPi / period));
}

float ElasticOut(float t, float amplitude, float period) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    const float shift = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    return amplitude * std::exp2(-10.0f * t) * std::sin((t - shift) * 2.0f * kPi / period) + 1.0f;
}

float ElasticInOut(float t, float amplitude, float period) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    const float shift = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    const float u = 2.0f * t - 1.0f;
    const float wave = std::sin((u - shift) * 2.0f * kPi / period);
    if (u < 0.0f) {
        // At u = 0 the wave equals -1 / amplitude, so this half and the one below both give 0.5
        // and join without a step.
        return -0.5f * amplitude * std::exp2(10.0f * u) * wave;
    }
    return 0.5f * amplitude * std::exp2(-10.0f * u) * wave + 1.0f;
}

} // namespace

float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
    // One parameter serves two families with different fallbacks. An overshoot of 0 is kept and
    // turns the back eases into plain cubics, while the same 0 as an amplitude is raised to 1.
    const float s = overshootOrAmplitude < 0.0f ? kDefaultOvershoot : overshootOrAmplitude;
    const float amplitude = overshootOrAmplitude < 1.0f ? 1.0f : overshootOrAmplitude;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        // Without the guard, t = 0 would start at 2^-10, about 0.001, instead of 0.
        return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f || t >= 1.0f) {
            return t <= 0.0f ? 0.0f : 1.0f;
        }
        return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case Ease::InCirc:
        // The fmax keeps the square root's argument from going negative when t lies slightly
        // outside the range.
        return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
        return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc: {
        const float u = 2.0f * t;
        return t < 0.5f ? 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - u * u)))
                        : 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - (u - 2.0f) * (u - 2.0f))) + 1.0f);
    }
    case Ease::InElastic:
        return ElasticIn(t, amplitude, period > 0.0f ? period : 0.3f);
    case Ease::OutElastic:
        return ElasticOut(t, amplitude, period > 0.0f ? period : 0.3f);
    case Ease::InOutElastic:
        return ElasticInOut(t, amplitude, period > 0.0f ? period : 0.45f);
    case Ease::InBack:
        // Goes below zero before rising: with the default overshoot, t = 0.5 gives 0.25 * (1.35079
        // - 1.70158), about -0.088. Callers must accept results outside [0, 1].
        return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
        const float k = s * 1.525f;
        const float u = 2.0f * t;
        if (u < 1.0f) {
            return 0.5f * (u * u * ((k + 1.0f) * u - k));
        }
        const float v = u - 2.0f;
        return 0.5f * (v * v * ((k + 1.0f) * v + k) + 2.0f);
    }
    case Ease::InBounce:
        // The in form is the out form reversed in time and value: t = 0.5 gives 1 - 0.765625 =
        // 0.234375.
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only for a value that is not one of the enumerators; progress is then linear.
    return t;
}

} // namespace engine
