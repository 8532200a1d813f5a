#pragma once

#include "engine/core/Object.h"
#include "store/Interactable.h"

namespace engine {
class Transform;
} // namespace engine

namespace shopfloor {

// The bin boxes are thrown into: an empty loose box that hits it is trashed. It can be aimed at
// with full hands so the player sees where to throw.
class TrashBin : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    // Handed to the trashed object; boxes do not use it.
    engine::Handle<engine::Transform> trashPoint;

    bool CanBeInteracted(InteractionSystem* source) override;
    // A tap on the bin does nothing.
    void OnInteractionAction(InteractionSystem* source) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

} // namespace shopfloor
