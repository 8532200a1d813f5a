/*
 * Pulses an object's scale by chaining half-pulses. Awake fixes the two sizes, SetScaling starts
 * or stops the pulse, and PulseHalfEnded runs as each half completes and launches the opposite
 * one. The tw field holds the current half, which is how a stop or the object's destruction ends
 * the chain.
 */
#include "core/behaviours/motion/ScaledObject.h"

#include "engine/content/Registration.h"

namespace shopfloor {

// The scales are taken when the object is made, before it may have been pulsed.
void ScaledObject::Awake() {
    baseScale = transform()->localScale();
    // A factor on the object's own scale, worked out once: with 1.1, a base of (2, 2, 2) swells to
    // (2.2, 2.2, 2.2).
    largeScale = baseScale * MaxScale;
}

void ScaledObject::Start() {
    if (Autoscale) {
        SetScaling(true);
    }
}

void ScaledObject::OnDestroy() { tw.Kill(); }

void ScaledObject::SetScaling(bool value) {
    tw.Kill();
    scaling = value;
    if (value) {
        // Tells which half is running; PulseHalfEnded flips it before choosing a target, so the
        // half after this one shrinks to baseScale.
        scaleUp = true;
        tw = engine::Tween::Scale(transform(), largeScale, ScaleTime).OnComplete([this] { PulseHalfEnded(); });
    } else {
        // Stopped mid-pulse the label would stay enlarged.
        transform()->SetLocalScale(baseScale);
    }
}

void ScaledObject::PulseHalfEnded() {
    // Ends the chain once scaling is off, so no further half can start.
    if (!scaling) {
        return;
    }
    scaleUp = !scaleUp;
    tw = engine::Tween::Scale(transform(), scaleUp ? largeScale : baseScale, ScaleTime).OnComplete([this] {
        PulseHalfEnded();
    });
}

namespace {
const auto reg = engine::RegisterComponent<ScaledObject>("ScaledObject")
                     .Field("MaxScale", &ScaledObject::MaxScale)
                     .Field("ScaleTime", &ScaledObject::ScaleTime)
                     .Field("Autoscale", &ScaledObject::Autoscale)
                     .Method("SetScaling", &ScaledObject::SetScaling);
} // namespace

} // namespace shopfloor
