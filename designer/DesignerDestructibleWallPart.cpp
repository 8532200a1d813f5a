/*
 * Passes a tap on a rubble piece on as an event carrying the piece itself, so the wall can serve
 * all its parts with one handler; hiding the piece is left to that handler.
 */
#include "designer/DesignerDestructibleWallPart.h"

#include "engine/content/Registration.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerDestructibleWallPart>("DesignerDestructibleWallPart")
                              .Base<Interactable>()
                              .Field("Renderer", &DesignerDestructibleWallPart::Renderer);
} // namespace

void DesignerDestructibleWallPart::GetRenderer() { Renderer = GetComponent<engine::Renderer>(); }

void DesignerDestructibleWallPart::OnInteractionAction(InteractionSystem*) { OnInteractionEvent.Raise(this); }

} // namespace shopfloor
