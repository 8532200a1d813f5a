/*
 * Swings a pivot with an endless yoyo tween between StartUseAnimation and StopUseAnimation. Both
 * kill the pivot's running tweens first, and both do nothing without a pivot.
 */
#include "store/interactables/WrenchTool.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Registration.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<WrenchTool>("WrenchTool")
                              .Base<PlayerTool>()
                              .Field("pivot", &WrenchTool::pivot)
                              .Field("rotateVector", &WrenchTool::rotateVector)
                              .Field("duration", &WrenchTool::duration);
} // namespace

void WrenchTool::StartUseAnimation() {
    engine::Transform* target = pivot.Get();
    if (!target) {
        return;
    }
    // A second start would stack a second swing on the first.
    engine::Tween::KillTweensOf(target);
    engine::Tween::LocalRotate(target, rotateVector, duration).SetLoops(-1, engine::LoopType::Yoyo);
}

void WrenchTool::StopUseAnimation() {
    engine::Transform* target = pivot.Get();
    if (!target) {
        return;
    }
    engine::Tween::KillTweensOf(target);
    // A killed tween leaves the pivot in mid swing, so the rest pose is written by hand. It is
    // zero position and no rotation, not the authored pose, so an offset belongs on a parent.
    target->SetLocalPosition(glm::vec3(0.0f));
    target->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace shopfloor
