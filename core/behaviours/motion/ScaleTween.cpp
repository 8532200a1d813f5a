#include "core/behaviours/motion/ScaleTween.h"

#include "engine/content/Registration.h"

namespace shopfloor {

void ScaleTween::OnEnable() {
    // A quick second enable restarts from the start scale rather than racing the first tween.
    tweener_.Kill();
    transform()->SetLocalScale(startScale);
    tweener_ = engine::Tween::Scale(transform(), endScale, duration).SetEase(ease);
}

namespace {
const auto reg = engine::RegisterComponent<ScaleTween>("ScaleTween")
                     .Field("startScale", &ScaleTween::startScale)
                     .Field("endScale", &ScaleTween::endScale)
                     .Field("duration", &ScaleTween::duration)
                     .Field("ease", &ScaleTween::ease);
} // namespace

} // namespace shopfloor
