/*
 * Rotates a pivot between two authored local poses. PlayForward and PlayBack differ only in the
 * target they hand to TurnTo, which drops the running turn and tweens from wherever the pivot
 * stands, so a reversal midway does not jump first.
 */
#include "core/behaviours/motion/RotateShelfSelectAnim.h"

#include "engine/content/Registration.h"

namespace shopfloor {

void RotateShelfSelectAnim::PlayForward() { TurnTo(openLocalEulerAngles); }

void RotateShelfSelectAnim::PlayBack() { TurnTo(defaultLocalEulerAngles); }

void RotateShelfSelectAnim::TurnTo(const glm::vec3& angles) {
    // Killed before the pivot is checked, so a call with no pivot still ends the old turn.
    tweener.Kill();
    if (engine::Transform* p = pivot.Get()) {
        tweener = engine::Tween::LocalRotate(p, angles, duration);
    }
}

namespace {
const auto reg = engine::RegisterComponent<RotateShelfSelectAnim>("RotateShelfSelectAnim")
                     .Field("pivot", &RotateShelfSelectAnim::pivot)
                     .Field("duration", &RotateShelfSelectAnim::duration)
                     .Field("defaultLocalEulerAngles", &RotateShelfSelectAnim::defaultLocalEulerAngles)
                     .Field("openLocalEulerAngles", &RotateShelfSelectAnim::openLocalEulerAngles)
                     .Method("PlayForward", &RotateShelfSelectAnim::PlayForward)
                     .Method("PlayBack", &RotateShelfSelectAnim::PlayBack);
} // namespace

} // namespace shopfloor
