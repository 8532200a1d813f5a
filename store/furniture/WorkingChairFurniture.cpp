/*
 * Takes a chair from free to reserved, occupied, served and free again, using two client pointers
 * and three flags. AddIncomingClient reserves it, SitClient turns the reservation into an
 * occupant, and GetUpClient empties it and raises OnClientGetUp. In between, serving runs either
 * through the player, whose tap opens negotiations, or through a worker, whose end of work pays
 * the reward and frees the chair. The same pointers and flags decide what a tap, a long press and
 * the focus test do, so changing how one is set changes the interaction too.
 */
#include "store/furniture/WorkingChairFurniture.h"

// The chair calls its store client: SitClient -> SitOnChair (and logs the client's object name),
// StartNegotiations -> StartDesigningNegotiations, GetUpClient -> GetUpFromChairAfterHairDone. The
// client clears incomingClient and sittingClient itself when it is destroyed or goes elsewhere.

#include <string>

#include "core/GameManager.h"
#include "core/save/DataSaver.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "people/clients/StoreClient.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<WorkingChairFurniture>("WorkingChairFurniture")
                              .Base<Furniture>()
                              .Field("movePoints", &WorkingChairFurniture::movePoints)
                              .Field("sitPoint", &WorkingChairFurniture::sitPoint)
                              .Field("workerPoint", &WorkingChairFurniture::workerPoint)
                              .Field("warningIcon", &WorkingChairFurniture::warningIcon)
                              .Method("OnLongClick", &WorkingChairFurniture::OnLongClick);

// The lambda runs during static initialisation for its side effect; the bool only gives it
// something to initialise. The hooks receive plain Interactable pointers, so the casts pick out
// the chairs, and other kinds answer false or are left alone.
const bool hooksFilled = [] {
    InteractionHooks& hooks = InteractionSystem::Hooks();
    hooks.isWorkingChair = [](const Interactable* i) {
        return dynamic_cast<const WorkingChairFurniture*>(i) != nullptr;
    };
    hooks.workingChairLongClick = [](Interactable* i) {
        if (auto* chair = dynamic_cast<WorkingChairFurniture*>(i)) {
            chair->OnLongClick();
        }
    };
    return true;
}();

std::string ClientName(const StoreClient* client) {
    return client ? client->gameObject()->name : "none";
}

} // namespace

// ---- Client side ------------------------------------------------------------------------------

bool WorkingChairFurniture::IsAvailable() const {
    return !incomingClient && !sittingClient;
}

bool WorkingChairFurniture::HasSittingClient() const {
    return sittingClient != nullptr;
}

bool WorkingChairFurniture::HasIncomingPlayer() const {
    return incomingClient != nullptr;
}

void WorkingChairFurniture::AddIncomingClient(StoreClient* client) {
    // Overwrites an earlier reservation unchecked, so ask IsAvailable first where that one must
    // survive.
    incomingClient = client;
}

void WorkingChairFurniture::ClearIncomingClient() {
    incomingClient = nullptr;
}

bool WorkingChairFurniture::CanSit(StoreClient* client) const {
    // The null test comes first because an unreserved chair also holds a null incomingClient, and
    // the comparison alone would then match a null client.
    return client && incomingClient == client && !sittingClient;
}

void WorkingChairFurniture::SitClient(StoreClient* client) {
    // Both pointers change before the client is called, so SitOnChair already finds the chair
    // occupied and no longer reserved. CanSit is not consulted here; that test belongs to the
    // caller.
    incomingClient = nullptr;
    sittingClient = client;
    if (client) {
        client->SitOnChair(this);
    }
    // Set before OnClientSit is raised, so its listeners see a chair that waits for service.
    waitForServe = true;
    engine::Log::Info("SitClient " + ClientName(client));
    OnClientSit.Raise(this);
    if (engine::GameObject* icon = warningIcon.Get()) {
        icon->SetActive(true);
    }
}

glm::vec3 WorkingChairFurniture::GetClientSitPosition() const {
    const engine::Transform* point = sitPoint.Get();
    // A chair without a sit point seats the client at its own origin.
    return point ? point->position() : transform()->position();
}

glm::quat WorkingChairFurniture::GetClientSitRotation() const {
    const engine::Transform* point = sitPoint.Get();
    return point ? point->rotation() : transform()->rotation();
}

engine::Transform* WorkingChairFurniture::GetWorkerPoint() const {
    return workerPoint.Get();
}

// ---- Serving ----------------------------------------------------------------------------------

void WorkingChairFurniture::OnStartWorking(bool player) {
    if (engine::GameObject* icon = warningIcon.Get()) {
        icon->SetActive(false);
    }
    // Exactly one flag ends up true: player = false gives isPlayerDoing false and isWorkerDoing
    // true. Either one makes CanBeInteracted refuse the chair.
    isPlayerDoing = player;
    isWorkerDoing = !player;
    waitForServe = false;
}

void WorkingChairFurniture::StartWorkingByWorker() {
    OnStartWorking(false);
}

void WorkingChairFurniture::OnEndWorkingByWorker() {
    isWorkerDoing = false;
    DesignerJobManager* designer = DesignerJobManager::Instance();
    GameManager* game = GameManager::Instance();
    if (designer && game) {
        game->IncreaseDollars(static_cast<float>(designer->GetRewardForAutoWorkerServeClient()), true, 0.0f);
    } else {
        engine::Log::Error("WorkingChairFurniture: no " + std::string(designer ? "GameManager" : "DesignerJobManager") +
                           "; the maker's reward is not paid");
    }
    // Runs after a failed payment too: a missing manager costs the reward but does not keep the
    // client seated.
    GetUpClient(false, true);
}

void WorkingChairFurniture::OnEndWorkingByPlayer() {
    isPlayerDoing = false;
}

void WorkingChairFurniture::StartNegotiations(std::function<void()> onAccept, std::function<void()> onReject) {
    if (engine::GameObject* icon = warningIcon.Get()) {
        icon->SetActive(false);
    }
    // Accepting does nothing more here; a rejection ends the player's serving.
    const engine::Handle<WorkingChairFurniture> self(this);
    std::function<void()> accept = std::move(onAccept);
    // The answer may come after the chair is gone, so the callback holds a handle and resolves it
    // only when called. The caller's onReject runs whether or not the chair still exists.
    std::function<void()> reject = [self, onReject = std::move(onReject)] {
        if (WorkingChairFurniture* chair = self.Get()) {
            chair->isPlayerDoing = false;
        }
        // Calling an empty std::function throws, and OnInteractionAction passes empty ones.
        if (onReject) {
            onReject();
        }
    };
    if (sittingClient) {
        sittingClient->StartDesigningNegotiations(std::move(accept), std::move(reject));
    }
}

void WorkingChairFurniture::GetUpClient(bool /*playerServe*/, bool autoLeaveShop) {
    // An empty chair returns with its flags untouched and no event, so a repeated call does not
    // raise OnClientGetUp again.
    if (!sittingClient) {
        return;
    }
    waitForServe = false;
    // The pointer is copied out and sittingClient cleared before the client is called. Code
    // reached from that call, and the listeners after it, find the seat empty, and a nested
    // GetUpClient stops at the test above.
    StoreClient* client = sittingClient;
    isPlayerDoing = false;
    sittingClient = nullptr;
    client->GetUpFromChairAfterHairDone(this, autoLeaveShop);
    OnClientGetUp.Raise(this);
}

void WorkingChairFurniture::OnLongClick() {
    StartMoving(false);
}

// ---- Interaction ------------------------------------------------------------------------------

void WorkingChairFurniture::OnOutlineOn() {
    engine::Log::Info(std::string("HasSittingPlayer: ") + (HasSittingClient() ? "True" : "False"));
    Furniture::OnOutlineOn();
}

void WorkingChairFurniture::OnInteractionAction(InteractionSystem*) {
    engine::Log::Info(std::string("HasSittingPlayer: ") + (HasSittingClient() ? "True" : "False"));
    if (HasSittingClient()) {
        // Set before the negotiation starts, so a rejection arriving during that call can clear it
        // without being overwritten afterwards. While it is true, CanBeInteracted turns further
        // taps away.
        isPlayerDoing = true;
        StartNegotiations({}, {});
        return;
    }
    if (SupportsLongClick()) {
        StartLongClickCheck();
    }
}

const ActionData* WorkingChairFurniture::GetDefaultAction(InteractionSystem* source) {
    if (HasSittingClient()) {
        // A caller without a source still gets TALK through the global interaction system; only
        // when that is missing too is there no action.
        InteractionSystem* system = source ? source : InteractionSystem::Instance();
        return system ? system->GetAction(ActionType::TALK) : nullptr;
    }
    return Furniture::GetDefaultAction(source);
}

bool WorkingChairFurniture::SupportsLongClick() {
    InteractionSystem* system = InteractionSystem::Instance();
    // With no interaction system nothing can be carried, so the hands count as empty.
    const bool handsEmpty = !system || system->GetGrabbedObject() == nullptr;
    return !HasSittingClient() && CanInteract && handsEmpty;
}

bool WorkingChairFurniture::CanBeInteracted(InteractionSystem* source) {
    // A seated client alone does not block the chair, since the player must be able to tap it to
    // start talking.
    if (incomingClient || isPlayerDoing || isWorkerDoing) {
        return false;
    }
    return Furniture::CanBeInteracted(source);
}

void WorkingChairFurniture::HandleLongClick() {
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->HandleLongClicked(this);
    }
}

// ---- Saving -----------------------------------------------------------------------------------

void WorkingChairFurniture::SaveData(bool force) {
    if (!persistent) {
        return;
    }
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("WorkingChairFurniture: no DataSaver; " + name() + " is not saved");
        return;
    }
    // The record carries the slot held so far, and the returned slot replaces it, so the next save
    // names the same record.
    furnitureId = saver->SaveOtherFurniture(SavedRecord(), force);
}

void WorkingChairFurniture::RemoveSavedRecord(bool force) {
    // Must name the same list SaveData writes to. If slot 2 is removed, the live chair holding
    // slot 3 gets 2; the predicate keeps pieces of other kinds, which may hold equal numbers, out
    // of that renumbering.
    RemoveRecordFrom(&DataSaver::RemoveOtherFurniture, force,
                     [](const Furniture* piece) { return dynamic_cast<const WorkingChairFurniture*>(piece) != nullptr; });
}

} // namespace shopfloor
