#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Renderer;
} // namespace engine

namespace shopfloor {

// One rubble piece of a broken wall; tapping it clears it away.
class DesignerDestructibleWallPart : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Renderer> Renderer;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<DesignerDestructibleWallPart*> OnInteractionEvent;

    // Authoring: Renderer := the piece's own renderer.
    void GetRenderer();

    // ---- Interactable -----------------------------------------------------------------------
    void OnInteractionAction(InteractionSystem* source) override;
};

} // namespace shopfloor
