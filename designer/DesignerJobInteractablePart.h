#pragma once
#include "designer/ILongClickHandler.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace shopfloor {

class DesignerTool;

// A wall or floor piece of a job house the player works on with a long press. It reacts only
// when its tool can work; a refused press asks the player to choose a paint or floor first.
class DesignerJobInteractablePart : public Interactable, public ILongClickHandler {
public:
    static constexpr int InteractableLayer = 6;
    static constexpr int DefaultLayer = 0;
    static constexpr int FloorLayer = 11;
    static constexpr int WallLayer = 12;

    // ---- Authored ---------------------------------------------------------------------------
    // The slot of the renderer's material list this part stands for.
    int index = 0;

    // ---- State ------------------------------------------------------------------------------
    // The tool that must be able to work for the part to react.
    engine::Handle<shopfloor::DesignerTool> DesignerTool;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<> OnLongClickStartEvent;
    engine::Event<> OnLongClickEndEvent;
    // The long press completed; the argument is index.
    engine::Event<int> OnInteractionEvent;
    engine::Event<> OnCantNotInteractBecauseOfTool;

    int Index() const { return index; }
    // Layer 6 or 0.
    void SetInteractable(bool value);
    // Layer 11 or 0.
    void SetFloorLayer(bool value);
    // Layer 12 or 0.
    void SetWallLayer(bool value);
    bool IsInteractableLayer() const;

    void Start() override;

    // ---- Interactable -----------------------------------------------------------------------
    void OnInteractionAction(InteractionSystem* source) override;
    bool SupportsLongClick() override;
    bool IsReadyForInteraction(InteractionSystem* source) override;
    void HandleLongClick() override;
    void OnStartLongClickCheck() override;
    void LongClickEndBeforeFire(float heldSeconds) override;
    void OnCanNotInteract() override;
    void LongClickCompleted() override;

private:
    bool ToolCanWork() const;
    void SetLayer(int layer);
};

} // namespace shopfloor
