/*
 * Turns a door to an authored open or closed yaw, at once or as a delayed swing. Both public calls
 * go through TurnTo, which keeps the latest swing in tweener_ so that a newer call replaces it.
 */
#include "core/behaviours/motion/OpenDoor.h"

#include "engine/content/Registration.h"

namespace shopfloor {

void OpenDoor::SetDoorOpen(bool instant) { TurnTo(openRotation, instant); }

void OpenDoor::SetDoorClosed(bool instant) { TurnTo(closedRotation, instant); }

void OpenDoor::TurnTo(float yaw, bool instant) {
    engine::Transform* door = doorTransform.Get();
    if (!door) {
        return;
    }
    // An open followed at once by a close must not leave two swings fighting over the door.
    tweener_.Kill();
    glm::vec3 angles = door->localEulerAngles();
    // Only the yaw is replaced; the other two angles keep the values the door has at this moment,
    // even halfway through a swing.
    angles.y = yaw;
    if (instant) {
        door->SetLocalEulerAngles(angles);
        return;
    }
    // The delay holds back swings only, as the instant branch has returned by now. With the
    // defaults the door starts moving 0.3 after the call and arrives at 1.3.
    tweener_ = engine::Tween::LocalRotate(door, angles, duration).SetDelay(delay);
}

namespace {
const auto reg = engine::RegisterComponent<OpenDoor>("OpenDoor")
                     .Field("doorTransform", &OpenDoor::doorTransform)
                     .Field("closedRotation", &OpenDoor::closedRotation)
                     .Field("openRotation", &OpenDoor::openRotation)
                     .Field("duration", &OpenDoor::duration)
                     .Field("delay", &OpenDoor::delay)
                     .Method("SetDoorOpen", &OpenDoor::SetDoorOpen)
                     .Method("SetDoorClosed", &OpenDoor::SetDoorClosed);
} // namespace

} // namespace shopfloor
