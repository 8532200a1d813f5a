#pragma once

#include "engine/core/Event.h"
#include "store/Interactable.h"

namespace shopfloor {

// An interactable that only tells its listeners it was used (the hotel door's cleaning plate).
class InteractableListener : public Interactable {
public:
    engine::Event<> OnInteractionActionEvent;

    void OnInteractionAction(InteractionSystem* source) override;
};

} // namespace shopfloor
