/*
 * Switches the player's faster movement on at start and off at stop, both through SetFaster, which
 * looks the player up anew on each call. It can run at any time, costs the authored price and
 * plays no unlock sequence.
 */
#include "people/services/FasterMovingService.h"

#include "core/PlayerManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<FasterMovingService>("FasterMovingService").Base<StoreService>();

// The id serves only the warning. Without a player the request is dropped, not remembered, so the
// service has to be started again once a player exists.
void SetFaster(const std::string& id, bool value) {
    PlayerManager* players = PlayerManager::Instance();
    PlayerObject* player = players ? players->PlayerObject() : nullptr;
    if (!player) {
        engine::Log::Warning("FasterMovingService " + id + ": no player object to change the walking speed");
        return;
    }
    player->SetFasterMovement(value);
}
} // namespace

bool FasterMovingService::CanRun() { return true; }

void FasterMovingService::StartService() { SetFaster(ServiceID, true); }

void FasterMovingService::StopService() { SetFaster(ServiceID, false); }

void FasterMovingService::PlayUnlockSequence() {}

int FasterMovingService::GetPrice() { return Price; }

// As an Instant service its effect would end the moment it was bought.
bool FasterMovingService::SupportsServiceType(StoreServiceType type) const { return type == StoreServiceType::Permanent; }

} // namespace shopfloor
