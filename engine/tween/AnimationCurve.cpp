/*
 * Computes a value at a given time from keys held in ascending time order. The constructor sorts
 * them and AddKey inserts at the right place, and Evaluate's binary search depends on that order.
 * The key list is public, so code that edits it directly must keep it sorted.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes, CurveInterpolation mode)
    : keys(std::move(keyframes)), interpolation(mode) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes 0. From (0, 0) to (2, 6) it is 3;
    // with both tangents at that slope the line stays straight even if the mode is changed to
    // Cubic.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}}, CurveInterpolation::Linear);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}}, CurveInterpolation::Cubic);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys.insert(it, key);
    }
    return static_cast<int>(it - keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // First key strictly after time; the segment is [hi - 1, hi].
    auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float span = b.time - a.time;
    if (span <= 0.0f) {
        return b.value;
    }
    const float u = (time - a.time) / span;
    if (interpolation == CurveInterpolation::Linear) {
        return a.value + (b.value - a.value) * u;
    }
    // Hermite weights for the two values and two tangents. Tangents are slopes per unit of time,
    // so span rescales them to u. For EaseInOut from (0, 0) to (1, 1), u = 0.25 leaves only h01 =
    // 0.15625.
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace engine
