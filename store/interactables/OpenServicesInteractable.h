#pragma once

#include "store/Interactable.h"

namespace shopfloor {

// The sign by the computer: a tap opens the management screen on its services page.
class OpenServicesInteractable : public Interactable {
public:
    void OnInteractionAction(InteractionSystem* source) override;
};

} // namespace shopfloor
