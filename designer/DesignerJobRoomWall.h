#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Color.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

class ChangeRendererMaterialColor;
class DesignerColorData;
class DesignerJobInteractablePart;
class DesignerJobRoomPartOfWall;

// One paintable wall piece of a house room. It remembers the colour record it shows; the order's
// painting progress is counted from those records.
class DesignerJobRoomWall : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    int RoomId = 0;
    engine::Handle<DesignerJobInteractablePart> interactablePart;
    engine::Handle<ChangeRendererMaterialColor> changeRendererMaterialColor;
    // In the room's list and takes the starting colour, but never painted, counted or made
    // interactable afterwards.
    bool Ignore = false;
    std::vector<engine::Handle<DesignerJobRoomPartOfWall>> otherParts;

    // ---- State ------------------------------------------------------------------------------
    // The colour record shown; a shared catalogue record.
    DesignerColorData* ColorData = nullptr;

    // The player painted this wall by hand.
    static inline engine::Event<DesignerJobRoomWall*> PlayerChangedColor;

    void Initialize(DesignerColorData* colorData);
    // The wall's own slot and every other part show the colour at once.
    void SetColor(const engine::Color& color);
    void SetInteractable(bool value);
    void SetInteractionOnUp(bool value);
    // The wall accepts furniture placement (layer 12) or not.
    void SetAsWall(bool value);

    // ---- Handlers of the part ---------------------------------------------------------------
    void OnInteraction(int index);
    void OnCantInteractBecauseOfTool();
    void InteractablePartOnOnLongClickStartEvent();
    void InteractablePartOnOnLongClickEndEvent();

    // ---- Authoring --------------------------------------------------------------------------
    // The house's rooms as (label "{type} {id}", id).
    std::vector<std::pair<std::string, int>> GetAllRooms() const;
    void GetInteractablePart();
    void GetChangeRendererMaterialColor();

    void OnDestroy() override;

private:
    void Unsubscribe();
    engine::Handle<DesignerJobInteractablePart> subscribedHandle_;
};

} // namespace shopfloor
