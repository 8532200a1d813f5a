/*
 * Gives ObjectToSwitch the fixed TurnObject state on entry; there is no exit handler, so leaving
 * undoes nothing and entering again sets the same state.
 */
#include "store/interactables/ObjectSwitch.h"

#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ObjectSwitch>("ObjectSwitch")
                              .Field("ObjectToSwitch", &ObjectSwitch::ObjectToSwitch)
                              .Field("TurnObject", &ObjectSwitch::TurnObject);
} // namespace

void ObjectSwitch::OnTriggerEnter(engine::Collider&) {
    if (engine::GameObject* target = ObjectToSwitch.Get()) {
        target->SetActive(TurnObject);
    }
}

} // namespace shopfloor
