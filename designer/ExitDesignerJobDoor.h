#pragma once
#include "store/Interactable.h"

namespace shopfloor {

// The job house's way out: a tap asks the player whether to leave and end the visit.
class ExitDesignerJobDoor : public Interactable {
public:
    void OnInteractionAction(InteractionSystem* source) override;
};

} // namespace shopfloor
