/*
 * Forwards focus, hint and long press from one part to the furniture piece found among its
 * parents. Each forwarding method goes through Furniture(), which searches once and keeps the
 * result. Without a piece the part cannot be focused, shows no hint and ignores a long press.
 */
#include "store/interactables/FurnitureReplaceHelper.h"

#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "store/InteractionSystem.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<FurnitureReplaceHelper>("FurnitureReplaceHelper")
                              .Base<Interactable>()
                              .Field("useFurnitureGetDefaultAction", &FurnitureReplaceHelper::useFurnitureGetDefaultAction);
} // namespace

shopfloor::Furniture* FurnitureReplaceHelper::Furniture() {
    if (!searched_) {
        // Set before the search so that a failure is remembered too: the parents are walked and
        // the warning logged once. A piece that becomes a parent later is not picked up.
        searched_ = true;
        furniture = GetComponentInParent<shopfloor::Furniture>(true);
        if (!furniture.Get()) {
            engine::Log::Warning("FurnitureReplaceHelper '" + name() + "': no furniture piece in its parents");
        }
    }
    return furniture.Get();
}

const ActionData* FurnitureReplaceHelper::GetDefaultAction(InteractionSystem* source) {
    if (useFurnitureGetDefaultAction) {
        if (shopfloor::Furniture* piece = Furniture()) {
            return piece->GetDefaultAction(source);
        }
    }
    // Reached when the flag is off, and also when it is on but no piece was found.
    return Interactable::GetDefaultAction(source);
}

bool FurnitureReplaceHelper::CanBeInteracted(InteractionSystem* source) {
    shopfloor::Furniture* piece = Furniture();
    return piece && piece->CanBeInteracted(source);
}

void FurnitureReplaceHelper::OnInteractionAction(InteractionSystem*) { StartLongClickCheck(); }

void FurnitureReplaceHelper::HandleLongClick() {
    shopfloor::Furniture* piece = Furniture();
    InteractionSystem* system = InteractionSystem::Instance();
    if (!piece || !system) {
        return;
    }
    // Passes the piece and not this part, so the whole piece is what gets handled.
    system->HandleLongClicked(piece);
}

bool FurnitureReplaceHelper::ShouldDisplayLongClickInteractionHint() {
    shopfloor::Furniture* piece = Furniture();
    return piece && piece->ShouldDisplayLongClickInteractionHint();
}

} // namespace shopfloor
