#pragma once
#include <optional>

#include "engine/core/Event.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

class IDirtyState;

// A decoration: placed like any piece, packable at any time, counted by the store for its income
// bonus, and able to look dirty (hotel rooms), cleaned with a tap.
class DecorationFurniture : public Furniture {
public:
    // Seconds after the cleaning tap before the clean effect appears, and its scale.
    static constexpr float CleanEffectDelay = 0.4f;
    static constexpr float CleanEffectScale = 1.2f;

    // ---- Authored ---------------------------------------------------------------------------
    // The dirty look, a component implementing IDirtyState; none: the piece cannot get dirty.
    engine::Handle<engine::Behaviour> dirtyState;

    // ---- State ------------------------------------------------------------------------------
    bool isDirty = false;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<DecorationFurniture*> DirtyStatusChanged;

    // ---- Properties -------------------------------------------------------------------------
    bool IsDirty() const { return isDirty; }
    bool CanBeDirty() const;
    // The dirty look, when dirtyState is set and implements it.
    IDirtyState* DirtyState() const;
    void SetDirtyState(engine::Behaviour* state) { dirtyState = state; }

    // ---- Operations -------------------------------------------------------------------------
    void SetDirty(bool value, bool anim);
    // No focus outline on the piece, nor on its replace helper child.
    void DisableOutline();

    // ---- Overrides --------------------------------------------------------------------------
    void OnInteractionAction(InteractionSystem* source) override;
    // FIX_DIRTY while dirty, else MOVE.
    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    // Interactable, clean, and nothing carried.
    bool SupportsLongClick() override;
    // The furniture actions with PACK first.
    ActionList GetAvailableActions(InteractionSystem* source) override;
    // Starts moving the piece.
    void HandleLongClick() override;
    void SaveData(bool force) override;
    void RemoveSavedRecord(bool force) override;

private:
    void PlayCleanEffect();
};

} // namespace shopfloor
