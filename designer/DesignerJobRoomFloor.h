#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
class Texture2D;
}

namespace shopfloor {

class ChangeRendererMaterialTextureFade;
class DesignerJobInteractablePart;
class DesignerTextureData;

// One changeable floor piece of a house room. It remembers the texture record it shows.
class DesignerJobRoomFloor : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    int RoomId = 0;
    engine::Handle<DesignerJobInteractablePart> interactablePart;
    engine::Handle<ChangeRendererMaterialTextureFade> changeRendererMaterialTextureFade;
    // Multiplies the floor's scale to give the texture tiling.
    glm::vec2 autoUpdateTextureTillingMultiplier{1.0f, 1.0f};

    // ---- State ------------------------------------------------------------------------------
    DesignerTextureData* TextureData = nullptr;

    // The player changed this floor by hand.
    static inline engine::Event<DesignerJobRoomFloor*> PlayerChangedTexture;

    void Initialize(DesignerTextureData* textureData);
    // Shows the picture at once, tiled after the floor's scale.
    void SetTexture(std::shared_ptr<engine::Texture2D> texture);
    void SetInteractable(bool value);
    // The floor accepts furniture placement (layer 11) or not.
    void SetAsFloor(bool value);

    // ---- Handlers of the part ---------------------------------------------------------------
    void OnInteraction(int index);
    void ShowShop();
    void InteractablePartOnOnLongClickStartEvent();
    void InteractablePartOnOnLongClickEndEvent();

    // ---- Authoring --------------------------------------------------------------------------
    std::vector<std::pair<std::string, int>> GetAllRooms() const;
    void GetInteractablePart();
    void GetChangeRendererMaterialTextureFade();

    void OnDestroy() override;

private:
    void Unsubscribe();
    engine::Handle<DesignerJobInteractablePart> subscribedHandle_;
};

} // namespace shopfloor
