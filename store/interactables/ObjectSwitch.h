#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace shopfloor {

// A trigger volume that switches an object on or off whenever anything enters it.
class ObjectSwitch : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::GameObject> ObjectToSwitch;
    // The state an entry gives the object: true switches it on.
    bool TurnObject = false;

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace shopfloor
