#pragma once

#include "store/Interactable.h"

namespace shopfloor {

// The in-store computer's desk: a tap opens the computer screen.
class Computer : public Interactable {
public:
    void OnInteractionAction(InteractionSystem* source) override;
};

} // namespace shopfloor
