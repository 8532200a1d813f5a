#pragma once

namespace engine {

// The shape of a tween's progress over its duration.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for t in [0, 1]; 0 maps to 0 and 1 to 1. Back eases take their overshoot from
// `overshootOrAmplitude` (negative: the usual 1.70158); elastic eases take their amplitude from it
// (below 1: 1) and their period from `period` (0 or less: the usual period).
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = -1.0f, float period = 0.0f);

} // namespace engine
