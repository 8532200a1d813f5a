/*
 * Passes each use on to OnInteractionActionEvent without the source, so listeners learn that it
 * happened but not which interaction system caused it.
 */
#include "store/interactables/InteractableListener.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<InteractableListener>("InteractableListener")
                              .Base<Interactable>();
} // namespace

void InteractableListener::OnInteractionAction(InteractionSystem*) {
    if (!OnInteractionActionEvent.Empty()) {
        OnInteractionActionEvent.Raise();
    }
}

} // namespace shopfloor
