/*
 * Turns a hold on an old furniture piece into events and shows the piece's label while it is
 * outlined. A press starts the hold check only if the piece can be interacted with and the hands
 * are empty; the start, the early end and the completion of the hold then go out to listeners. The
 * piece doesn't remove itself: completion only raises OnInteractionEvent. Initialize links the
 * label, and until then the outline calls do nothing unless a label was set from elsewhere.
 */
#include "designer/DesignerJobFurniture.h"

#include "core/LocalizationManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/FurnitureLabel.h"
#include "engine/content/Registration.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerJobFurniture>("DesignerJobFurniture")
                              .Base<Interactable>()
                              .Field("RoomId", &DesignerJobFurniture::RoomId)
                              .Field("FurnitureType", &DesignerJobFurniture::FurnitureType)
                              .Field("Id", &DesignerJobFurniture::Id)
                              .Field("renderers", &DesignerJobFurniture::renderers)
                              .Method("DisableRenderer", &DesignerJobFurniture::DisableRenderer);

// Falls back to the number when the enum or the value isn't registered, so an unnamed value 7
// leads to the text key FURNITURE_TYPE_7.
std::string FurnitureTypeName(DesignerJobFurnitureTypes type) {
    if (const engine::EnumInfo* info = engine::TypeRegistry::FindEnum(typeid(DesignerJobFurnitureTypes))) {
        for (const auto& [name, value] : info->values) {
            if (value == static_cast<int64_t>(type)) {
                return name;
            }
        }
    }
    return std::to_string(static_cast<int>(type));
}
} // namespace

void DesignerJobFurniture::Initialize() {
    SetDefaultAction(ActionType::HOLD_TO_REMOVE);
    // The link goes both ways: the label learns its piece, and the piece keeps the label to show
    // and hide it.
    if (FurnitureLabel* label = GetComponentInChildren<FurnitureLabel>(true)) {
        label->designerJobFurniture = this;
        furnitureLabel = label;
    }
    if (engine::Camera* closeUp = GetComponentInChildren<engine::Camera>(true)) {
        Camera = closeUp->gameObject();
    }
}

// Both setters below write this one layer, so the last call wins: SetIgnoreRaycast(false) after
// SetInteractable(true) leaves the piece on layer 0, not 6.
void DesignerJobFurniture::SetLayer(int layer) {
    if (engine::GameObject* go = gameObject()) {
        go->SetLayer(layer);
    }
}

void DesignerJobFurniture::SetInteractable(bool value) { SetLayer(value ? InteractableLayer : DefaultLayer); }
void DesignerJobFurniture::SetIgnoreRaycast(bool value) { SetLayer(value ? IgnoreRaycastLayer : DefaultLayer); }

std::string DesignerJobFurniture::GetName(DesignerJobFurnitureTypes type) {
    return LocalizationManager::GetLocalizedString("FURNITURE_TYPE_" + FurnitureTypeName(type));
}

std::string DesignerJobFurniture::GetLocalizedName() const { return GetName(FurnitureType); }

void DesignerJobFurniture::DisableRenderer() {
    for (const auto& handle : renderers) {
        if (engine::Renderer* renderer = handle.Get()) {
            renderer->SetEnabled(false);
        }
    }
}

void DesignerJobFurniture::GetAllRenderers() {
    // Emptied first, so a second run doesn't list a renderer twice.
    renderers.clear();
    for (engine::Renderer* renderer : GetComponentsInChildren<engine::Renderer>(true)) {
        renderers.emplace_back(renderer);
    }
}

void DesignerJobFurniture::OnOutlineOn() {
    if (FurnitureLabel* label = furnitureLabel.Get()) {
        label->SetShown(true);
    }
}

void DesignerJobFurniture::OnOutlineOff() {
    if (FurnitureLabel* label = furnitureLabel.Get()) {
        label->SetShown(false);
    }
}

void DesignerJobFurniture::OnInteractionAction(InteractionSystem*) {
    if (SupportsLongClick()) {
        StartLongClickCheck();
    }
}

bool DesignerJobFurniture::SupportsLongClick() {
    InteractionSystem* system = InteractionSystem::Instance();
    // A missing interaction system counts as empty hands, so the hold can also start in a house
    // seen on its own.
    const bool handsEmpty = !system || system->GetGrabbedObject() == nullptr;
    return CanInteract && handsEmpty;
}

void DesignerJobFurniture::HandleLongClick() {
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->HandleLongClicked(this);
    } else {
        // Without the player's interaction system (a house seen on its own) the hold completes here.
        LongClickCompleted();
    }
}

void DesignerJobFurniture::OnStartLongClickCheck() {
    Interactable::OnStartLongClickCheck();
    OnLongClickStartEvent.Raise();
}

void DesignerJobFurniture::LongClickEndBeforeFire(float heldSeconds) {
    Interactable::LongClickEndBeforeFire(heldSeconds);
    OnLongClickEndEvent.Raise();
}

// The end event is raised here and in LongClickEndBeforeFire, so whatever a listener began at the
// start of the hold can be stopped on both ways out.
void DesignerJobFurniture::LongClickCompleted() {
    OnInteractionEvent.Raise(this);
    OnLongClickEndEvent.Raise();
}

} // namespace shopfloor
