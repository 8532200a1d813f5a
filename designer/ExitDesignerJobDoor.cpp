/*
 * Passes a tap on the exit door to the DesignerJobManager, which handles the leaving; without a
 * manager it logs an error and the tap has no other effect.
 */
#include "designer/ExitDesignerJobDoor.h"

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ExitDesignerJobDoor>("ExitDesignerJobDoor").Base<Interactable>();
} // namespace

void ExitDesignerJobDoor::OnInteractionAction(InteractionSystem*) {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Error("ExitDesignerJobDoor: no DesignerJobManager to leave the house through");
        return;
    }
    manager->OnExitDoorInteraction();
}

} // namespace shopfloor
