/*
 * Gives tutorial steps shared access to the arrows and the player's position, looking up the
 * managers on each call and coping with their absence.
 */
#include "tutorial/steps/StepArrows.h"

#include "core/PlayerManager.h"
#include "engine/core/Transform.h"
#include "store/Interactable.h"
#include "store/PlayerObject.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/objectives/InteractObjective.h"

namespace shopfloor::tutorial {

void StepArrows::ShowOn(Interactable* target, bool forceUseTargetTransformPosition, glm::vec3 arrowPosDiff) {
    TutorialManager* manager = TutorialManager::Instance();
    if (!manager || !target) {
        return;
    }
    // The position comes from InteractObjective, while the target's transform is passed along so
    // the arrow can follow it.
    manager->ShowTutorialArrow(InteractObjective::GetArrowPos(target, forceUseTargetTransformPosition, arrowPosDiff),
                               target->transform());
}

void StepArrows::HideAll() {
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->HideArrows();
    }
}

bool StepArrows::PlayerPosition(glm::vec3& position) {
    const PlayerManager* players = PlayerManager::Instance();
    const PlayerObject* player = players ? players->PlayerObject() : nullptr;
    if (!player) {
        // The caller's position is left unchanged here, so the result must be checked before using
        // it.
        return false;
    }
    position = player->transform()->position();
    return true;
}

} // namespace shopfloor::tutorial
