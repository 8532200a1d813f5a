/*
 * Trashes things that collide with the bin. A collision on the interaction layer leads to an
 * ITrashable on the object or above it, and that object decides through CanBeTrashed whether
 * TrashIt is called.
 */
#include "store/interactables/TrashBin.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "store/InteractionSystem.h"
#include "store/boxes/ITrashable.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<TrashBin>("TrashBin")
                              .Base<Interactable>()
                              .Field("trashPoint", &TrashBin::trashPoint);
} // namespace

bool TrashBin::CanBeInteracted(InteractionSystem*) { return CanInteract; }

void TrashBin::OnInteractionAction(InteractionSystem*) {}

void TrashBin::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    // Floors, walls and other objects off the interaction layer are dropped here, before the log
    // line and the component search.
    if (!other || other->layer() != InteractionSystem::InteractionLayer) {
        return;
    }
    engine::Log::Info("Has interaction " + other->name + " " + FloatText(static_cast<float>(engine::Time::time)));
    // Searched upwards because the collider that hits may sit on a child of the trashable object.
    auto* trashable = other->GetComponentInParent<ITrashable>(true);
    if (trashable && trashable->CanBeTrashed()) {
        trashable->TrashIt(trashPoint.Get());
    }
}

} // namespace shopfloor
