#pragma once
#include <glm/vec3.hpp>

namespace shopfloor {
class Interactable;
}

namespace shopfloor::tutorial {

// The arrow and player helpers the store steps share.
class StepArrows {
public:
    // An arrow over the interactable (placed as InteractObjective places arrows) that follows it;
    // nothing without a sequencer or a target.
    static void ShowOn(Interactable* target, bool forceUseTargetTransformPosition, glm::vec3 arrowPosDiff);
    // Removes every arrow shown, also those of other steps.
    static void HideAll();
    // The player's position; false when the scene has no player.
    static bool PlayerPosition(glm::vec3& position);
};

} // namespace shopfloor::tutorial
