#pragma once
#include <string>
#include <vector>

#include "designer/DesignerJobTypes.h"
#include "designer/ILongClickHandler.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Renderer;
} // namespace engine

namespace shopfloor {

class FurnitureLabel;

// One old furniture piece of a job house room. The player removes it by holding the hand tool on
// it; while aimed at, its label names its furniture type. Pieces are named by Id within their room.
class DesignerJobFurniture : public Interactable, public ILongClickHandler {
public:
    static constexpr int InteractableLayer = 6;
    static constexpr int DefaultLayer = 0;
    static constexpr int IgnoreRaycastLayer = 2;

    // ---- Authored ---------------------------------------------------------------------------
    int RoomId = 0;
    DesignerJobFurnitureTypes FurnitureType = DesignerJobFurnitureTypes::Misc;
    // Unique within its room; the order's swaps name pieces by it.
    int Id = 0;
    std::vector<engine::Handle<engine::Renderer>> renderers;

    // ---- Found at initialisation ------------------------------------------------------------
    engine::Handle<shopfloor::FurnitureLabel> furnitureLabel;
    // The object of the close-up camera among the piece's children, or none.
    engine::Handle<engine::GameObject> Camera;

    // ---- State ------------------------------------------------------------------------------
    bool Removed = false;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<> OnLongClickStartEvent;
    engine::Event<> OnLongClickEndEvent;
    // The hold completed: the piece is to be removed.
    engine::Event<DesignerJobFurniture*> OnInteractionEvent;

    // Default action HOLD_TO_REMOVE; links the label and finds the close-up camera.
    void Initialize();
    // Layer 6 or 0.
    void SetInteractable(bool value);
    // Ignore-ray layer or 0 (it shares the layer with SetInteractable).
    void SetIgnoreRaycast(bool value);
    // The localized "FURNITURE_TYPE_{name}" text.
    static std::string GetName(DesignerJobFurnitureTypes type);
    std::string GetLocalizedName() const;
    // Switches off every renderer in renderers.
    void DisableRenderer();
    // Authoring: renderers := all renderers among the children.
    void GetAllRenderers();

    // ---- Interactable -----------------------------------------------------------------------
    void OnOutlineOn() override;
    void OnOutlineOff() override;
    void OnInteractionAction(InteractionSystem* source) override;
    bool SupportsLongClick() override;
    void HandleLongClick() override;
    void OnStartLongClickCheck() override;
    void LongClickEndBeforeFire(float heldSeconds) override;
    void LongClickCompleted() override;

private:
    void SetLayer(int layer);
};

} // namespace shopfloor
