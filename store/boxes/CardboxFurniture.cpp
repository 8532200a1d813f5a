/*
 * Runs a box that holds one piece of furniture: opening it starts a delayed hand-off, in which the
 * box leaves the player's hands, sinks and shrinks away, and the furniture manager is asked to
 * spawn the piece for placement. Init sets the furniture data and whether there is anything to
 * unpack, and must run before Open. The `closed` and `hasFurniture` flags decide both the hand-off
 * and the hint shown.
 */
#include "store/boxes/CardboxFurniture.h"

#include "core/FurnitureManager.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "store/InteractionSystem.h"
#include "store/layout/Environment.h"
#include "store/layout/ObjectSpawner.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<CardboxFurniture>("CardboxFurniture").Base<CardboxGeneral>();

constexpr float SinkDistance = 1.0f;
constexpr float SinkSeconds = 0.5f;
// The shrink starts at 0.2 and lasts 0.3 seconds, so it ends at 0.5 together with the sinking.
constexpr float ShrinkDelay = 0.2f;
constexpr float ShrinkSeconds = 0.3f;

} // namespace

// Does not call CardboxGeneral::Init; it stores the scale and the persistence itself. A wrong kind
// of product is logged and leaves the data null.
void CardboxFurniture::Init(GeneralProduct* pd, int number, bool persistent) {
    StoreScale();
    SetPersistent(persistent);
    currentFurnitureData = dynamic_cast<FurnitureData*>(pd);
    if (pd && !currentFurnitureData) {
        engine::Log::Error("CardboxFurniture '" + gameObject()->name + "': product " + std::to_string(pd->productId) +
                           " is no furniture");
    }
    // Zero stands for a box already unpacked: it can be opened but hands nothing off.
    if (number == 0) {
        hasFurniture = false;
    }
}

GeneralProduct* CardboxFurniture::GetProductData() { return currentFurnitureData; }

void CardboxFurniture::Open() {
    // Keeps a second call from scheduling another hand-off and so a second piece of furniture.
    if (!closed) {
        return;
    }
    PlayClip("Open");
    closed = false;
    if (hasFurniture) {
        DelayedAction(HandOffDelay, [this] { HandOff(); });
    }
}

void CardboxFurniture::HandOff() {
    // The box is released before it gets a new parent and starts to move, and only if it is the
    // object held.
    if (InteractionSystem* system = InteractionSystem::Instance(); system && system->GetGrabbedObject() == this) {
        system->ResetGrabbed();
    }
    // Taken before the tweens start, so the furniture is spawned where the box stood and not where
    // it sinks to. From a height of 1.5 the box goes down to 0.5.
    const glm::vec3 position = transform()->position();
    Environment* environment = Environment::Instance();
    if (ObjectSpawner* spawner = environment ? environment->CardboxSpawner.Get() : nullptr) {
        transform()->SetParent(spawner->transform(), true);
    }
    engine::Tween::MoveY(transform(), position.y - SinkDistance, SinkSeconds);
    engine::Tween::Scale(transform(), 0.0f, ShrinkSeconds).SetDelay(ShrinkDelay);
    if (FurnitureManager* manager = FurnitureManager::Instance()) {
        manager->SpawnFurnitureForPlacement(currentFurnitureData, position, this);
    } else {
        engine::Log::Error("CardboxFurniture '" + gameObject()->name + "': no furniture manager to unpack into");
    }
}

std::optional<std::string> CardboxFurniture::GetInfo(InteractionSystem*) {
    if (hasFurniture && closed) {
        return LocalizationManager::GetLocalizedString(InfoOpenToPlace);
    }
    return LocalizationManager::GetLocalizedString(InfoThrowToTrash);
}

ActionList CardboxFurniture::GetAvailableActions(InteractionSystem* source) {
    ActionList list = CardboxGeneral::GetAvailableActions(source);
    const DesignerJobManager* designer = DesignerJobManager::Instance();
    // While a house is being designed, selling is not offered and the general actions stand alone.
    if (designer && designer->whileDesigningHouse) {
        return list;
    }
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (const ActionData* sell = system ? system->GetAction(ActionType::SELL) : nullptr) {
        list.push_back(sell);
    }
    return list;
}

// Lets go of this box after `t` seconds. The system is looked up when the time is up, so one that
// has gone by then is simply skipped.
void CardboxFurniture::ScheduledLeave(float t) {
    DelayedAction(t, [this] {
        if (InteractionSystem* system = InteractionSystem::Instance()) {
            system->LeaveGrabbed(this);
        }
    });
}

} // namespace shopfloor
