/*
 * Implements furniture that can get dirty, be cleaned, be moved or packed, and be saved as a
 * decoration record. The isDirty flag steers the interaction: a dirty piece offers cleaning and
 * refuses a long click, while a clean one offers moving and may start a long-click check. SetDirty
 * changes the flag and the look together and tells listeners. Cleaning also plays a delayed
 * particle effect shaped by the piece's mesh. Saving and removing go through DataSaver's
 * decoration calls.
 */
#include "store/furniture/DecorationFurniture.h"

#include <exception>
#include <string>

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/save/DataSaver.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "hotel_salon/hotel/HotelRoomsManager.h"
#include "store/InteractionSystem.h"
#include "store/interactables/FurnitureReplaceHelper.h"
#include "store/PlayerObject.h"
#include "store/furniture/IDirtyState.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<DecorationFurniture>("DecorationFurniture")
                              .Base<Furniture>()
                              .Field("dirtyState", &DecorationFurniture::dirtyState)
                              .Method("DisableOutline", &DecorationFurniture::DisableOutline);

// The variable exists only so that its initializer runs during static initialisation and fills the
// hooks. Through them the interaction code can recognise and move a decoration without knowing
// this class.
const bool hooksFilled = [] {
    InteractionHooks& hooks = InteractionSystem::Hooks();
    hooks.isDecoration = [](const Interactable* i) { return dynamic_cast<const DecorationFurniture*>(i) != nullptr; };
    hooks.startMoving = [](Interactable* i) {
        if (auto* piece = dynamic_cast<DecorationFurniture*>(i)) {
            piece->StartMoving(false);
        }
    };
    return true;
}();

// Uses the given system, or the global instance when source is null. Returns null if there is
// neither, so callers must check the result.
const ActionData* ActionOf(InteractionSystem* source, ActionType type) {
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    return system ? system->GetAction(type) : nullptr;
}

} // namespace

// Returns null both when no component is assigned and when the assigned one does not implement
// IDirtyState; either way the piece cannot get dirty.
IDirtyState* DecorationFurniture::DirtyState() const {
    return dynamic_cast<IDirtyState*>(dirtyState.Get());
}

bool DecorationFurniture::CanBeDirty() const {
    return DirtyState() != nullptr;
}

void DecorationFurniture::SetDirty(bool value, bool anim) {
    IDirtyState* look = DirtyState();
    // A piece with no dirty look is forced clean even when asked to become dirty, so it can never
    // get stuck offering a cleaning action. Listeners are still told.
    if (!look) {
        isDirty = false;
        DirtyStatusChanged.Raise(this);
        return;
    }
    try {
        if (value) {
            // The flag is set before the look changes, so if the look throws, the new state
            // stands, the error is logged with the product id, and listeners are still notified.
            isDirty = true;
            look->MakeDirty(anim);
        } else {
            isDirty = false;
            look->UnDirty(anim);
            SetHighlightEnabled(false);
        }
    } catch (const std::exception& error) {
        const std::string id = furnitureData ? std::to_string(furnitureData->productId) : std::string("none");
        engine::Log::Error("for FurnitureData.ProductId: " + id + ":\n" + error.what());
    }
    DirtyStatusChanged.Raise(this);
}

void DecorationFurniture::DisableOutline() {
    // The replace helper carries its own outline flag, so both have to be cleared.
    needOutline = false;
    if (auto* helper = GetComponentInChildren<FurnitureReplaceHelper>(true)) {
        helper->needOutline = false;
    }
}

void DecorationFurniture::OnInteractionAction(InteractionSystem*) {
    if (isDirty) {
        SetDirty(false, true);
        PlayCleanEffect();
        PlayerManager* players = PlayerManager::Instance();
        if (PlayerObject* player = players ? players->PlayerObject() : nullptr) {
            player->CleaningPistolPlayAnim();
        }
        // SetDirty has already cleared isDirty, so without this return the press that cleaned the
        // piece could go on to start a long-click check.
        return;
    }
    if (SupportsLongClick()) {
        StartLongClickCheck();
    }
}

void DecorationFurniture::PlayCleanEffect() {
    hotel::HotelRoomsManager* hotel = hotel::HotelRoomsManager::Instance();
    engine::Template* effect = hotel ? hotel->CleanFurnitureEffect : nullptr;
    // Prefers the assigned main renderer and falls back to one found among the children. Only a
    // MeshRenderer can shape the particles, so with any other kind there is no effect.
    engine::Renderer* main = mainRenderer.Get() ? mainRenderer.Get() : GetComponentInChildren<engine::Renderer>();
    auto* mesh = dynamic_cast<engine::MeshRenderer*>(main);
    GameManager* game = GameManager::Instance();
    if (!effect || !mesh || !game) {
        return;
    }
    // The callback runs later, so it holds handles instead of raw pointers and checks again that
    // the piece and its renderer still exist.
    const engine::Handle<DecorationFurniture> self(this);
    const engine::Handle<engine::MeshRenderer> shape(mesh);
    // Bound to the piece: a piece destroyed (packed, its room reset) within the delay gets none.
    game->DelayedAction(CleanEffectDelay, this, [self, shape, effect] {
        DecorationFurniture* piece = self.Get();
        engine::MeshRenderer* renderer = shape.Get();
        if (!piece || piece->IsDestroying() || !renderer) {
            return;
        }
        engine::GameObject* go = engine::Instantiate(effect, piece->transform()->position(),
                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        if (!go) {
            return;
        }
        // Multiplies the template's own scale instead of replacing it, which keeps its
        // proportions.
        go->transform()->SetLocalScale(go->transform()->localScale() * CleanEffectScale);
        if (auto* particles = go->GetComponentInChildren<engine::ParticleSystem>(true)) {
            particles->shape.shapeType = engine::ParticleSystem::ShapeModule::Shape::MeshRenderer;
            particles->shape.meshRenderer = renderer;
        }
    });
}

const ActionData* DecorationFurniture::GetDefaultAction(InteractionSystem* source) {
    return ActionOf(source, isDirty ? ActionType::FIX_DIRTY : ActionType::MOVE);
}

// With no InteractionSystem the hands count as empty, leaving the decision to CanInteract and the
// dirty flag.
bool DecorationFurniture::SupportsLongClick() {
    InteractionSystem* system = InteractionSystem::Instance();
    const bool handsEmpty = !system || system->GetGrabbedObject() == nullptr;
    return CanInteract && !isDirty && handsEmpty;
}

ActionList DecorationFurniture::GetAvailableActions(InteractionSystem* source) {
    ActionList actions = Furniture::GetAvailableActions(source);
    if (const ActionData* pack = ActionOf(source, ActionType::PACK)) {
        // Packing goes in front of the actions inherited from Furniture; if the action cannot be
        // found, the inherited list is returned unchanged.
        actions.insert(actions.begin(), pack);
    }
    return actions;
}

void DecorationFurniture::HandleLongClick() {
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->HandleLongClicked(this);
    }
}

void DecorationFurniture::SaveData(bool force) {
    if (!persistent) {
        return;
    }
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("DecorationFurniture: no DataSaver; " + name() + " is not saved");
        return;
    }
    const FurnitureDatabox record = SavedRecord();
    // The saver returns the id of the record, which is kept in furnitureId so the piece stays tied
    // to what was saved.
    furnitureId = saver->SaveDecoration(
        DecorationDatabox(record.FurnitureIndex, record.FurnitureTypeId, record.FurniturePosition, record.FurnitureRotation),
        force);
}

void DecorationFurniture::RemoveSavedRecord(bool force) {
    // The predicate accepts decorations only, so the shared removal code can tell these pieces
    // from other furniture.
    RemoveRecordFrom(&DataSaver::RemoveDecoration, force,
                     [](const Furniture* piece) { return dynamic_cast<const DecorationFurniture*>(piece) != nullptr; });
}

} // namespace shopfloor
