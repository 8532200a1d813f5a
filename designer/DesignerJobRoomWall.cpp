/*
 * Ties one wall to the part that takes the player's presses and to the changer that recolours its
 * renderer. Initialize stores and shows a colour record, then subscribes to the part's events. A
 * completed press comes back through OnInteraction, which takes over the manager's current paint
 * record and raises PlayerChangedColor. The other parts get their colour in two ways: at once
 * through SetColor, or by following the changer handed to them in Initialize. Unsubscribe runs
 * before each new subscription and on destruction.
 */
#include "designer/DesignerJobRoomWall.h"

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "designer/ChangeRendererMaterialColor.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobInteractablePart.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTool.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerJobRoomPartOfWall.h"
#include "engine/content/Registration.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<DesignerJobRoomWall>("DesignerJobRoomWall")
        .Field("RoomId", &DesignerJobRoomWall::RoomId)
        .Field("interactablePart", &DesignerJobRoomWall::interactablePart)
        .Field("changeRendererMaterialColor", &DesignerJobRoomWall::changeRendererMaterialColor)
        .Field("Ignore", &DesignerJobRoomWall::Ignore)
        .Field("otherParts", &DesignerJobRoomWall::otherParts);


// Accepts null, so the callers can pass the result of a handle's Get() without testing it first.
void SetObjectLayer(engine::Component* component, int layer) {
    if (component && component->gameObject()) {
        component->gameObject()->SetLayer(layer);
    }
}
} // namespace

// The other parts and the colour are set up before the test for an interactable part, so a wall
// without one still colours its other parts; only the event wiring is left out.
void DesignerJobRoomWall::Initialize(DesignerColorData* colorData) {
    ColorData = colorData;
    DesignerJobInteractablePart* part = interactablePart.Get();
    ChangeRendererMaterialColor* changer = changeRendererMaterialColor.Get();
    for (const auto& handle : otherParts) {
        if (DesignerJobRoomPartOfWall* other = handle.Get()) {
            // An ignored wall is never painted, so its parts follow no press.
            other->Init(Ignore ? nullptr : changer);
        }
    }
    if (colorData) {
        SetColor(colorData->Color);
    }
    if (!part) {
        return;
    }
    // A repeated call must drop the earlier subscriptions first, or one press would run each
    // handler twice.
    Unsubscribe();
    part->OnLongClickStartEvent.Add(this, &DesignerJobRoomWall::InteractablePartOnOnLongClickStartEvent);
    part->OnLongClickEndEvent.Add(this, &DesignerJobRoomWall::InteractablePartOnOnLongClickEndEvent);
    part->OnInteractionEvent.Add(this, &DesignerJobRoomWall::OnInteraction);
    part->OnCantNotInteractBecauseOfTool.Add(this, &DesignerJobRoomWall::OnCantInteractBecauseOfTool);
    // Kept apart from interactablePart, which can be reassigned later (GetInteractablePart does
    // so); Unsubscribe must reach the part that really holds the handlers.
    subscribedHandle_ = part;
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    // Read once here: a wall initialised while the scene has no player gets a null tool.
    part->DesignerTool = player ? player->PaintRollerDesignerTool() : nullptr;
    part->SetDefaultAction(ActionType::HOLD_TO_PAINT);
    if (Ignore) {
        part->SetInteractable(false);
    }
}

void DesignerJobRoomWall::Unsubscribe() {
    if (DesignerJobInteractablePart* part = subscribedHandle_.Get()) {
        part->OnLongClickStartEvent.RemoveAll(this);
        part->OnLongClickEndEvent.RemoveAll(this);
        part->OnInteractionEvent.RemoveAll(this);
        part->OnCantNotInteractBecauseOfTool.RemoveAll(this);
    }
    subscribedHandle_ = nullptr;
}

// The wall's own slot number comes from the part, so its renderer is recoloured only when both
// changer and part exist. ColorData is left alone; a caller that changes the record sets it
// separately, as Initialize does.
void DesignerJobRoomWall::SetColor(const engine::Color& color) {
    ChangeRendererMaterialColor* changer = changeRendererMaterialColor.Get();
    DesignerJobInteractablePart* part = interactablePart.Get();
    if (changer && part) {
        changer->SetMaterialColor(part->Index(), color);
    }
    for (const auto& handle : otherParts) {
        if (DesignerJobRoomPartOfWall* other = handle.Get()) {
            other->SetMaterialColor(color);
        }
    }
}

void DesignerJobRoomWall::SetInteractable(bool value) {
    if (DesignerJobInteractablePart* part = interactablePart.Get()) {
        // An ignored wall stays off: with Ignore set, a call with true still passes false on.
        part->SetInteractable(value && !Ignore);
    }
    // The other parts go to the default layer whatever the value is, so a call made after
    // SetAsWall(true) takes them off the wall layer again.
    for (const auto& handle : otherParts) {
        SetObjectLayer(handle.Get(), DesignerJobInteractablePart::DefaultLayer);
    }
}

void DesignerJobRoomWall::SetInteractionOnUp(bool value) {
    if (DesignerJobInteractablePart* part = interactablePart.Get()) {
        part->SetInteractionOnMouseUp(value);
    }
}

void DesignerJobRoomWall::SetAsWall(bool value) {
    if (DesignerJobInteractablePart* part = interactablePart.Get()) {
        part->SetWallLayer(value);
    }
    const int layer = value ? DesignerJobInteractablePart::WallLayer : DesignerJobInteractablePart::DefaultLayer;
    for (const auto& handle : otherParts) {
        SetObjectLayer(handle.Get(), layer);
    }
}

// The record is replaced before the event goes out, so listeners that read ColorData see the new
// paint. Without a manager the old record stays, and the event is still raised.
void DesignerJobRoomWall::OnInteraction(int) {
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        ColorData = manager->WallPaintingColor();
    }
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StopDesignerToolUse();
    }
    PlayerChangedColor.Raise(this);
}

void DesignerJobRoomWall::OnCantInteractBecauseOfTool() {
    if (GameManager* game = GameManager::Instance()) {
        game->ShowShop();
    }
}

void DesignerJobRoomWall::InteractablePartOnOnLongClickStartEvent() {
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StartDesignerToolUse();
    }
}

void DesignerJobRoomWall::InteractablePartOnOnLongClickEndEvent() {
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StopDesignerToolUse();
    }
}

std::vector<std::pair<std::string, int>> DesignerJobRoomWall::GetAllRooms() const { return DesignerJobRoomChoices(*this); }

void DesignerJobRoomWall::GetInteractablePart() { interactablePart = GetComponent<DesignerJobInteractablePart>(); }

void DesignerJobRoomWall::GetChangeRendererMaterialColor() {
    changeRendererMaterialColor = GetComponent<ChangeRendererMaterialColor>();
}

void DesignerJobRoomWall::OnDestroy() { Unsubscribe(); }

} // namespace shopfloor
