/*
 * Turns its object toward the player's camera, going from the player manager to the player to the
 * camera on each update, so a replaced player is picked up without rebinding.
 */
#include "core/behaviours/facing/LookAtPlayerPosition.h"

#include "core/PlayerManager.h"
#include "engine/content/Registration.h"
#include "store/PlayerObject.h"

namespace shopfloor {

void LookAtPlayerPosition::Update() {
    PlayerManager* players = PlayerManager::Instance();
    if (!players) {
        return;
    }
    // If either step yields nothing, the last rotation stays.
    PlayerObject* player = players->PlayerObject();
    engine::Transform* camera = player ? player->CameraTransform() : nullptr;
    if (camera) {
        transform()->LookAt(*camera);
    }
}

namespace {
const auto reg = engine::RegisterComponent<LookAtPlayerPosition>("LookAtPlayerPosition");
} // namespace

} // namespace shopfloor
