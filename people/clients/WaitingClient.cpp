#include "people/clients/WaitingClient.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "people/clients/ClientManager.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<WaitingClient>("WaitingClient")
                              .Field("startWaitOnStart", &WaitingClient::startWaitOnStart)
                              .Field("startWaitOnInitialize", &WaitingClient::startWaitOnInitialize)
                              .Field("onConditionMet", &WaitingClient::onConditionMet)
                              .Method("Disconnect", &WaitingClient::Disconnect)
                              .Method("StartShopping", &WaitingClient::StartShopping);

} // namespace

// The holder the manager counts is the shared generation counter, not the component: it stays
// allocated while a release is pending, so no later object can take its address.

void WaitingClient::Start() {
    if (startWaitOnStart) {
        StartCoroutine(WaitForCondition());
        BlockClientSpawning();
    } else if (startWaitOnInitialize) {
        tutorial::TutorialManager::OnShowedInitialized.Add(this, &WaitingClient::GameManagerOnInitialized);
        subscribed = true;
    }
}

void WaitingClient::OnDestroy() { Disconnect(); }

void WaitingClient::GameManagerOnInitialized() {
    // A finished lesson has no step left to talk to the character: holding the clients back then
    // would keep the store empty for good.
    tutorial::TutorialManager* lesson = tutorial::TutorialManager::Instance();
    if (lesson && lesson->IsCompleted()) {
        engine::Log::Info("WaitingClient " + gameObject()->name + ": the tutorial is completed, not waiting");
        return;
    }
    BlockClientSpawning();
    if (gameObject()->activeInHierarchy()) {
        StartCoroutine(WaitForCondition());
    }
}

void WaitingClient::BlockClientSpawning() {
    // A release still pending from an earlier disconnect must not clear this new block.
    ++*blockGeneration;
    if (ClientManager* manager = ClientManager::Instance()) {
        manager->AddSpawningBlock(blockGeneration.get());
    }
}

bool WaitingClient::CheckCondition() { return false; }

engine::Routine WaitingClient::WaitForCondition() {
    co_await engine::WaitUntil([] {
        GameManager* gm = GameManager::Instance();
        return gm && gm->DataLoaded;
    });
    while (!CheckCondition()) {
        co_await engine::WaitForEndOfFrame();
    }
}

void WaitingClient::Disconnect() {
    engine::Log::Info("WaitingClient Disconnect");
    if (subscribed) {
        tutorial::TutorialManager::OnShowedInitialized.Remove(this, &WaitingClient::GameManagerOnInitialized);
        subscribed = false;
    }
    UnlockClientSpawning();
}

void WaitingClient::StartShopping() {
    Disconnect();
    if (ClientManager* manager = ClientManager::Instance()) {
        manager->StartWaitingClientMoveToProducts(this);
    } else {
        engine::Log::Warning("WaitingClient " + gameObject()->name + ": no client manager to go shopping with");
    }
}

void WaitingClient::UnlockClientSpawning() {
    std::shared_ptr<uint64_t> generation = blockGeneration;
    const uint64_t scheduledAt = *generation;
    auto release = [generation, scheduledAt] {
        ClientManager* manager = ClientManager::Instance();
        if (manager && *generation == scheduledAt) {
            manager->ReleaseSpawningBlock(generation.get());
        }
    };
    // Not targeted at this component: the release must still come after it is destroyed. A game
    // manager that runs no routines (switched off, or going with the world) would never release:
    // release at once.
    GameManager* gm = GameManager::Instance();
    if (engine::IsLive(gm) && gm->isActiveAndEnabled()) {
        gm->DelayedAction(ReleaseDelaySeconds, ClientManager::Instance(), release);
    } else {
        release();
    }
}

} // namespace shopfloor
