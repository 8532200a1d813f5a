/*
 * Asks GameManager to show the management services when used; without a GameManager it logs a
 * warning and returns, so the use has no other effect.
 */
#include "store/interactables/OpenServicesInteractable.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<OpenServicesInteractable>("OpenServicesInteractable").Base<Interactable>();
} // namespace

void OpenServicesInteractable::OnInteractionAction(InteractionSystem*) {
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Warning("OpenServicesInteractable: no GameManager to open the services");
        return;
    }
    game->ShowManagementServices();
}

} // namespace shopfloor
