/*
 * Passes a component's queries to its game object, and a behaviour's enabling and routines to that
 * object's world, so the calls need an attached object; only the destructor checks for one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

Behaviour::~Behaviour() {
    // An unattached behaviour has no world and so no routines to stop.
    if (gameObject() && gameObject()->world()) {
        gameObject()->world()->Routines().StopAll(this);
    }
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) {
        return;
    }
    // Stored first, so the world's handler reads the new value.
    enabled_ = value;
    gameObject()->world()->OnBehaviourEnabledChanged(this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return gameObject()->world()->Routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) { gameObject()->world()->Routines().Stop(this, handle); }

void Behaviour::StopAllCoroutines() { gameObject()->world()->Routines().StopAll(this); }

} // namespace engine
