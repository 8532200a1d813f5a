#pragma once
#include <vector>

namespace engine {

// One key of a curve: a value at a time, with the slopes on its two sides (used by cubic curves).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

enum class CurveInterpolation { Linear, Cubic };

// A keyframed curve: straight lines between keys, or cubic Hermite segments shaped by the keys'
// tangents. Before the first key and after the last the curve holds the end values. Used as a
// custom ease (evaluated over 0..1) and for any authored shape over time.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;
    CurveInterpolation interpolation = CurveInterpolation::Cubic;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keyframes,
                            CurveInterpolation mode = CurveInterpolation::Cubic);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends, smooth in between.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Inserts a key in time order (a key at an existing time replaces it); returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

    float Evaluate(float time) const;
};

} // namespace engine
