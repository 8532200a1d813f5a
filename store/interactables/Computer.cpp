/*
 * Opens the computer screen through GameManager when the desk is used; without a GameManager the
 * tap only logs a warning and the screen stays closed.
 */
#include "store/interactables/Computer.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<Computer>("Computer").Base<Interactable>();
} // namespace

void Computer::OnInteractionAction(InteractionSystem*) {
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Warning("Computer: no GameManager to open the computer");
        return;
    }
    game->OpenComputer();
}

} // namespace shopfloor
