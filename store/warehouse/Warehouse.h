#pragma once
#include "store/Interactable.h"

namespace engine {
class Collider;
}

namespace shopfloor {

class CardboxGeneral;

// A spot of the store that swallows every box thrown into its trigger volume and adds what the
// box holds to the saved stock; a tap opens the warehouse screen.
class Warehouse : public Interactable {
public:
    static constexpr float ShrinkSeconds = 0.15f;

    // ---- Authored ---------------------------------------------------------------------------
    // The trigger volume (not read by the code: every trigger on the object reports here).
    engine::Handle<engine::Collider> trigger;

    void OnInteractionAction(InteractionSystem* source) override;
    bool SupportsLongClick() override { return false; }
    void OnTriggerEnter(engine::Collider& other) override;

    // Stores the box the collider belongs to; false when the collider is on no box or the box
    // may not be stored (carried, opened furniture box, already leaving).
    bool TryStore(engine::Collider& entering);

private:
    // Adds the box's content to the stock lines; false when the box holds nothing.
    static bool AddToStock(CardboxGeneral* box);
    static void Swallow(CardboxGeneral* box);
};

} // namespace shopfloor
