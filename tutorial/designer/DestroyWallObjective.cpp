/*
 * Completes when the manager reports a change of the destructible wall, and highlights that wall
 * in the meantime. Activation during a job highlights at once, whatever tool is held; otherwise
 * entering the target room and changing tools both lead to one shared check. The highlighted room
 * is remembered, so hand-in and destruction switch off the highlight on the room that received it.
 */
#include "tutorial/designer/DestroyWallObjective.h"

#include "core/PlayerManager.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/PlayerObject.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<DestroyWallObjective>("DestroyWallObjective").Base<PlayerObjective>();
} // namespace

void DestroyWallObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Warning("DestroyWallObjective: no DesignerJobManager, the wall cannot be heard");
        return;
    }
    manager_ = manager;
    if (manager->whileDesigningHouse) {
        SetHighlight(manager->GetCurrentOrderRoom());
    } else {
        roomToken_ = manager->PlayerEnterTargetRoom.Add(this, &DestroyWallObjective::InstanceOnPlayerEnterTargetRoom);
        toolToken_ = manager->PlayerChangedTool.Add(this, &DestroyWallObjective::InstanceOnPlayerChangedTool);
    }
    // Added in both branches, because completion does not depend on the highlight or on the tool
    // held.
    wallToken_ = manager->DestructibleWallDestroyChanged.Add(this, &DestroyWallObjective::OnComplete);
}

void DestroyWallObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
    TurnHighlightOff();
}

void DestroyWallObjective::OnDestroy() {
    Unsubscribe();
    TurnHighlightOff();
    PlayerObjective::OnDestroy();
}

// Completes on the event alone, without reading the wall's state. Listeners and highlight are left
// to HandleDone and OnDestroy.
void DestroyWallObjective::OnComplete() { CompleteStep(); }

void DestroyWallObjective::InstanceOnPlayerEnterTargetRoom() { HighlightWhenHoldingHammer(); }

void DestroyWallObjective::InstanceOnPlayerChangedTool() { HighlightWhenHoldingHammer(); }

// The two conditions can come true in either order: a player may enter with the tool in hand, or
// enter first and switch later. Running the same check on both events covers both cases.
void DestroyWallObjective::HighlightWhenHoldingHammer() {
    const DesignerJobManager* manager = manager_.Get();
    if (!manager || !manager->whileDesigningHouse) {
        return;
    }
    const PlayerObject* player = PlayerManager::ScenePlayerObject();
    // The cast gives null for another tool and for no tool at all, so neither turns the highlight
    // on. Changing away from the tool does not turn it off.
    if (player && dynamic_cast<const DestroyWallsDesignerTool*>(player->GetCurrentDesignerTool())) {
        SetHighlight(manager->GetCurrentOrderRoom());
    }
}

void DestroyWallObjective::SetHighlight(DesignerJobRoom* room) {
    if (!room) {
        return;
    }
    room->SetDestructibleWallHighlight(true);
    // Kept because the manager's current order room may be a different one, or none, by the time
    // the highlight has to end.
    highlightedRoom_ = room;
}

void DestroyWallObjective::TurnHighlightOff() {
    if (DesignerJobRoom* room = highlightedRoom_.Get()) {
        room->SetDestructibleWallHighlight(false);
    }
    highlightedRoom_ = nullptr;
}

void DestroyWallObjective::Unsubscribe() {
    if (DesignerJobManager* manager = manager_.Get()) {
        // Tokens of 0 mark events that were not subscribed: after activation during a job,
        // roomToken_ and toolToken_ are both 0.
        if (wallToken_ != 0) {
            manager->DestructibleWallDestroyChanged.Remove(wallToken_);
        }
        if (roomToken_ != 0) {
            manager->PlayerEnterTargetRoom.Remove(roomToken_);
        }
        if (toolToken_ != 0) {
            manager->PlayerChangedTool.Remove(toolToken_);
        }
    }
    manager_ = nullptr;
    wallToken_ = 0;
    roomToken_ = 0;
    toolToken_ = 0;
}

} // namespace shopfloor::tutorial
