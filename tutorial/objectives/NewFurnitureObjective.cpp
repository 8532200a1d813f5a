/*
 * Completes a tutorial step when furniture of an allowed storage type is placed as new, or
 * optionally when the store already holds a matching cupboard. Activation subscribes to the
 * furniture manager and may schedule one delayed look at the store; both routes end in Complete.
 * source_ and token_ describe the single live subscription, which is dropped on hand-in, on
 * destruction and before a new activation subscribes.
 */
#include "tutorial/objectives/NewFurnitureObjective.h"

#include <algorithm>

#include "core/catalogue/FurnitureData.h"
#include "core/FurnitureManager.h"
#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/furniture/Furniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<NewFurnitureObjective>("NewFurnitureObjective")
                              .Base<PlayerObjective>()
                              .Field("AlloweFurnitures", &NewFurnitureObjective::AlloweFurnitures)
                              .Field("completeIfOwnAny", &NewFurnitureObjective::completeIfOwnAny);
} // namespace

void NewFurnitureObjective::SetActive() {
    PlayerObjective::SetActive();
    Unsubscribe();
    if (FurnitureManager* furniture = FurnitureManager::Instance()) {
        source_ = furniture;
        token_ = furniture->OnNewFurniturePlaced.Add(this, &NewFurnitureObjective::NewFurniturePlaced);
    } else {
        engine::Log::Warning("NewFurnitureObjective " + gameObject()->name + ": there is no furniture manager to watch");
    }
    if (completeIfOwnAny) {
        if (GameManager* game = GameManager::Instance()) {
            // Runs whether or not the step is still current; a late flag only refreshes the panel.
            game->DelayedAction(1.0f, this, [this] {
                // Checked when the delay ends, not when it is set, so a piece placed during that
                // second does not complete the step again.
                if (!stepCompleted && StoreOwnsAllowed()) {
                    Complete();
                }
            });
        }
    }
}

void NewFurnitureObjective::NewFurniturePlaced(Furniture* furniture, bool newOne) {
    // A moved piece is not a new one.
    if (!newOne || !furniture || stepCompleted) {
        return;
    }
    const FurnitureData* data = furniture->FurnitureData();
    // The placement route compares the storage type in the catalogue data, while the ownership
    // check compares what a cupboard reports as its stored type.
    if (data && Allowed(data->storageType)) {
        Complete();
    }
}

void NewFurnitureObjective::Complete() { CompleteStep(); }

// An empty list allows nothing, so neither route could then complete the step.
bool NewFurnitureObjective::Allowed(StorageType type) const {
    return std::find(AlloweFurnitures.begin(), AlloweFurnitures.end(), type) != AlloweFurnitures.end();
}

bool NewFurnitureObjective::StoreOwnsAllowed() const {
    Environment* environment = Environment::Instance();
    // Without an environment or a store nothing counts as owned, and the step goes on waiting for
    // a placement.
    Store* store = environment ? environment->Store.Get() : nullptr;
    if (!store) {
        return false;
    }
    return std::any_of(store->cupboards.begin(), store->cupboards.end(),
                       [this](const engine::Handle<Cupboard>& cupboard) { return cupboard && Allowed(cupboard->GetStoredType()); });
}

void NewFurnitureObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
}

void NewFurnitureObjective::OnDestroy() { Unsubscribe(); }

void NewFurnitureObjective::Unsubscribe() {
    // The handle is tested because the manager may be gone before this objective. Clearing both
    // fields afterwards makes a second call, such as OnDestroy after HandleDone, do nothing.
    if (source_) {
        source_->OnNewFurniturePlaced.Remove(token_);
    }
    source_ = nullptr;
    token_ = 0;
}

void NewFurnitureObjective::CheckAuthored(std::vector<std::string>& problems) const {
    if (AlloweFurnitures.empty()) {
        problems.push_back("AlloweFurnitures is empty");
    }
}

} // namespace shopfloor::tutorial
