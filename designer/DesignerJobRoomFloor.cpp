/*
 * Keeps one floor's texture record and links its interactable part to the player, the shop and the
 * job manager. Initialize stores and shows the starting record, then subscribes to the part. From
 * there a long click starts and stops the player's tool, a finished interaction takes over the
 * manager's current texture record and announces the change, and a refusal because of the tool
 * opens the shop. subscribedHandle_ remembers which part holds the handlers until Unsubscribe.
 */
#include "designer/DesignerJobRoomFloor.h"

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "designer/ChangeRendererMaterialTextureFade.h"
#include "designer/DesignerJobInteractablePart.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTool.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerTextureData.h"
#include "engine/content/Registration.h"
#include "engine/render/Texture2D.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<DesignerJobRoomFloor>("DesignerJobRoomFloor")
        .Field("RoomId", &DesignerJobRoomFloor::RoomId)
        .Field("interactablePart", &DesignerJobRoomFloor::interactablePart)
        .Field("changeRendererMaterialTextureFade", &DesignerJobRoomFloor::changeRendererMaterialTextureFade)
        .Field("autoUpdateTextureTillingMultiplier", &DesignerJobRoomFloor::autoUpdateTextureTillingMultiplier);

} // namespace

void DesignerJobRoomFloor::Initialize(DesignerTextureData* textureData) {
    TextureData = textureData;
    // A null record clears TextureData but leaves the texture on the floor as it was.
    if (textureData) {
        SetTexture(textureData->Texture());
    }
    DesignerJobInteractablePart* part = interactablePart.Get();
    if (!part) {
        return;
    }
    // Must come before the Add calls: a second Initialize would otherwise register the handlers
    // twice and run OnInteraction twice for one interaction.
    Unsubscribe();
    part->OnLongClickStartEvent.Add(this, &DesignerJobRoomFloor::InteractablePartOnOnLongClickStartEvent);
    part->OnLongClickEndEvent.Add(this, &DesignerJobRoomFloor::InteractablePartOnOnLongClickEndEvent);
    part->OnInteractionEvent.Add(this, &DesignerJobRoomFloor::OnInteraction);
    part->OnCantNotInteractBecauseOfTool.Add(this, &DesignerJobRoomFloor::ShowShop);
    // Kept apart from interactablePart, which can be reassigned, so that Unsubscribe detaches from
    // the part that really holds the handlers.
    subscribedHandle_ = part;
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    part->DesignerTool = player ? player->ChangeFloorsDesignerTool() : nullptr;
    part->SetDefaultAction(ActionType::HOLD_TO_CHANGE);
}

void DesignerJobRoomFloor::Unsubscribe() {
    if (DesignerJobInteractablePart* part = subscribedHandle_.Get()) {
        part->OnLongClickStartEvent.RemoveAll(this);
        part->OnLongClickEndEvent.RemoveAll(this);
        part->OnInteractionEvent.RemoveAll(this);
        part->OnCantNotInteractBecauseOfTool.RemoveAll(this);
    }
    subscribedHandle_ = nullptr;
}

void DesignerJobRoomFloor::SetTexture(std::shared_ptr<engine::Texture2D> texture) {
    ChangeRendererMaterialTextureFade* changer = changeRendererMaterialTextureFade.Get();
    DesignerJobInteractablePart* part = interactablePart.Get();
    if (!changer || !part) {
        return;
    }
    const int slot = part->Index();
    // Fade amount zero, the new texture as start and no end texture put the slot in an unfaded
    // state, dropping an earlier fade's target.
    changer->SetMaterialTextureFadeAmount(slot, 0.0f);
    changer->SetStartTexture(slot, std::move(texture));
    changer->SetEndTexture(slot, nullptr);
    // Tiling follows the x and z scale, the two axes of a flat floor: scale (4, 1, 6) with
    // multiplier (0.5, 0.5) tiles 2 by 3.
    const glm::vec3 scale = transform()->localScale();
    changer->SetTillingTexture(slot, scale.x * autoUpdateTextureTillingMultiplier.x,
                               scale.z * autoUpdateTextureTillingMultiplier.y);
}

void DesignerJobRoomFloor::SetInteractable(bool value) {
    if (DesignerJobInteractablePart* part = interactablePart.Get()) {
        part->SetInteractable(value);
    }
}

void DesignerJobRoomFloor::SetAsFloor(bool value) {
    if (DesignerJobInteractablePart* part = interactablePart.Get()) {
        part->SetFloorLayer(value);
    }
}

// Updates the record without calling SetTexture. The record is set before the event is raised, so
// listeners that read TextureData get the new one; with no manager the old record stays, yet the
// event is still raised.
void DesignerJobRoomFloor::OnInteraction(int) {
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        TextureData = manager->FloorChangeTexture();
    }
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StopDesignerToolUse();
    }
    PlayerChangedTexture.Raise(this);
}

void DesignerJobRoomFloor::ShowShop() {
    if (GameManager* game = GameManager::Instance()) {
        game->ShowShop();
    }
}

void DesignerJobRoomFloor::InteractablePartOnOnLongClickStartEvent() {
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StartDesignerToolUse();
    }
}

void DesignerJobRoomFloor::InteractablePartOnOnLongClickEndEvent() {
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StopDesignerToolUse();
    }
}

std::vector<std::pair<std::string, int>> DesignerJobRoomFloor::GetAllRooms() const { return DesignerJobRoomChoices(*this); }

void DesignerJobRoomFloor::GetInteractablePart() { interactablePart = GetComponent<DesignerJobInteractablePart>(); }

void DesignerJobRoomFloor::GetChangeRendererMaterialTextureFade() {
    changeRendererMaterialTextureFade = GetComponent<ChangeRendererMaterialTextureFade>();
}

// The part may outlive this floor, and its events would then call handlers on a destroyed object.
void DesignerJobRoomFloor::OnDestroy() { Unsubscribe(); }

} // namespace shopfloor
