#pragma once

#include "engine/core/Object.h"
#include "store/Interactable.h"

namespace shopfloor {

class Furniture;

// A part of a furniture piece that acts for the whole piece: its focus test and hint are the
// piece's, and a long press on it picks the piece up for moving.
class FurnitureReplaceHelper : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    // The piece's default action instead of this part's own.
    bool useFurnitureGetDefaultAction = false;

    // ---- State ------------------------------------------------------------------------------
    // Found in the parents when first needed.
    engine::Handle<shopfloor::Furniture> furniture;

    shopfloor::Furniture* Furniture();

    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    bool CanBeInteracted(InteractionSystem* source) override;
    bool SupportsLongClick() override { return true; }
    // Every tap starts measuring the press.
    void OnInteractionAction(InteractionSystem* source) override;
    void HandleLongClick() override;
    bool ShouldDisplayLongClickInteractionHint() override;

private:
    bool searched_ = false;
};

} // namespace shopfloor
