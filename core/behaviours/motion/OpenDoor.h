#pragma once
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

// Swings a door about its vertical axis between two authored angles.
class OpenDoor : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> doorTransform;
    float closedRotation = 0.0f;
    float openRotation = 90.0f;
    float duration = 1.0f;
    float delay = 0.3f;

    void SetDoorOpen(bool instant);
    void SetDoorClosed(bool instant);

private:
    void TurnTo(float yaw, bool instant);
    engine::Tween tweener_;
};

} // namespace shopfloor
