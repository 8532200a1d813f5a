/*
 * Stages a job conversation with a client and sends the client out once it should leave.
 * StartNegotiations stores the two outcomes, marks the client busy, turns it, switches the camera,
 * locks the controls and runs the start callback; EndNegotiations undoes the camera and the lock
 * and runs one outcome. IsBusy outlives EndNegotiations and is cleared here by
 * OnMobilePaymentDone. While it is set, Update holds back a requested departure.
 */
#include "people/clients/NegotiationsClient.h"

#include <utility>

#include <glm/geometric.hpp>

#include "core/PlayerManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "people/clients/ClientManager.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "people/clients/StoreClient.h"
#include "store/PlayerObject.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<NegotiationsClient>("NegotiationsClient")
                              .Base<Interactable>()
                              .Field("negotiationsCamera", &NegotiationsClient::negotiationsCamera)
                              .Field("badPriceChance", &NegotiationsClient::badPriceChance)
                              .Field("normalPriceChance", &NegotiationsClient::normalPriceChance)
                              .Field("OverrideOnInteractionAction", &NegotiationsClient::OverrideOnInteractionAction)
                              .Field("overrideSignPrefab", &NegotiationsClient::overrideSignPrefab)
                              .Method("SetTalkCameraActive", &NegotiationsClient::SetTalkCameraActive);

} // namespace

void NegotiationsClient::OnEnable() { CanInteract = false; }

void NegotiationsClient::Update() {
    Interactable::Update();
    if (!ShouldLeave || IsBusy || Leaving) {
        return;
    }
    // Latched before anything is called, so the departure runs once although ShouldLeave stays set
    // on the following frames.
    Leaving = true;
    SetAllowNegotiations(false, true);
    // Without a manager or a store client nobody is sent out, but the sign has already been
    // updated and OnStartLeaving is still raised.
    if (ClientManager* manager = ClientManager::Instance()) {
        if (shopfloor::StoreClient* client = storeClient.Get()) {
            manager->LeaveShop(client);
            manager->leavingClients().emplace_back(client);
        }
    }
    OnStartLeaving.Raise();
}

void NegotiationsClient::ShowOutlineImpl(bool flag) { Interactable::ShowOutlineImpl(flag); }

// Conversations start from the job chair, never from a tap on the client.
void NegotiationsClient::OnInteractionAction(InteractionSystem*) {}

void NegotiationsClient::Init(shopfloor::StoreClient* client, std::function<void()> startCallback) {
    storeClient = client;
    CanInteract = false;
    onStartNegotiations = std::move(startCallback);
}

// A start during a running conversation replaces both stored outcomes without running them. The
// start callback comes last, so it finds the outcomes stored, the camera on and the controls
// locked, and may even end the conversation at once.
void NegotiationsClient::StartNegotiations(std::function<void()> accept, std::function<void()> reject) {
    onAccept = std::move(accept);
    onReject = std::move(reject);
    IsBusy = true;
    RotateTowardPlayer();
    SetTalkCameraActive(true);
    SetAllowNegotiations(false, true);
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->SetLockControls(true);
        // Remembers that the lock was really taken here, so EndNegotiations does not unlock
        // controls this conversation never locked.
        lockedControls = true;
    }
    if (onStartNegotiations) {
        // A copy: the start callback may call Init again with a new one.
        std::function<void()> start = onStartNegotiations;
        start();
    }
}

void NegotiationsClient::EndNegotiations(bool accepted) {
    // Both outcomes are taken out first, so an outcome that ends the conversation again runs
    // nothing and a second end runs nothing.
    std::function<void()> accept = std::move(onAccept);
    std::function<void()> reject = std::move(onReject);
    // A moved-from std::function is left in an unspecified state, so both are emptied explicitly;
    // otherwise a second end could still find something to call.
    onAccept = nullptr;
    onReject = nullptr;
    SetTalkCameraActive(false);
    // Unlocked before the outcome runs, so an outcome that opens something locking stays locked.
    if (lockedControls) {
        lockedControls = false;
        if (PlayerManager* players = PlayerManager::Instance()) {
            players->SetLockControls(false);
        }
    }
    if (accepted) {
        if (accept) {
            accept();
        }
    } else if (reject) {
        reject();
    }
}

// CanInteract always follows b. The sign is touched only with changeDolarActive, and then it is
// rebuilt: the old one is destroyed and a new one made from the prefab, left inactive when b is
// false. Without a prefab there is no sign afterwards.
void NegotiationsClient::SetAllowNegotiations(bool b, bool changeDolarActive) {
    CanInteract = b;
    if (!changeDolarActive) {
        return;
    }
    if (engine::GameObject* old = sign.Get()) {
        engine::Destroy(old);
    }
    sign = nullptr;
    if (overrideSignPrefab) {
        engine::GameObject* made = engine::Instantiate(overrideSignPrefab, transform());
        if (made) {
            made->transform()->SetLocalPosition(glm::vec3(0.0f));
            // Switched off first, so with b true the new sign goes through a full off-to-on
            // change.
            made->SetActive(false);
            made->SetActive(b);
            sign = made;
        }
    }
}

void NegotiationsClient::SetTalkCameraActive(bool value) {
    if (engine::GameObject* camera = negotiationsCamera.Get()) {
        camera->SetActive(value);
    }
}

void NegotiationsClient::OnMobilePaymentDone() {
    Environment* environment = Environment::Instance();
    if (environment && environment->PickedVehicleEffect) {
        engine::Instantiate(environment->PickedVehicleEffect, savedVehiclePosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // Cleared even when there is no effect to show, because Update keeps the client from leaving
    // for as long as it is busy.
    IsBusy = false;
}

void NegotiationsClient::RotateTowardPlayer() {
    engine::Transform* self = transform();
    // Taken before the turn, and also when there is no player to turn to.
    rotationBeforeNegotiations = self->rotation();
    PlayerManager* players = PlayerManager::Instance();
    shopfloor::PlayerObject* player = players ? players->PlayerObject() : nullptr;
    if (!player) {
        return;
    }
    glm::vec3 target = player->transform()->position();
    const glm::vec3 from = self->position();
    // The target is brought to the client's own height, so the client turns about its vertical
    // axis and does not tilt up or down.
    target.y = from.y;
    // A player at the same spot gives no direction to look in, so the client keeps its rotation.
    if (glm::distance(from, target) > 1e-4f) {
        self->LookAt(target);
    }
}

} // namespace shopfloor
