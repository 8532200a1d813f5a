#include "store/layout/Checkout.h"

#include <algorithm>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<Checkout>("Checkout")
                              .Base<Interactable>()
                              .Field("PlayerPosition", &Checkout::PlayerPosition)
                              .Field("WorkerPosition", &Checkout::WorkerPosition)
                              .Field("PlayerLeftPosition", &Checkout::PlayerLeftPosition)
                              .Field("queuePositions", &Checkout::queuePositions)
                              .Field("productPositions", &Checkout::productPositions);

const bool hooked = [] {
    InteractionSystem::Hooks().asCheckout = [](Interactable* i) -> Checkout* { return dynamic_cast<Checkout*>(i); };
    return true;
}();
} // namespace

std::function<void(StoreClient*, int)>& Checkout::MoveInQueueHook() {
    static std::function<void(StoreClient*, int)> hook;
    return hook;
}

engine::Transform* Checkout::GetNextQueuePosition() {
    const size_t length = clientsQueue.size();
    if (length >= queuePositions.size()) {
        return nullptr;
    }
    return queuePositions[length].Get();
}

void Checkout::AddToQueue(StoreClient* client) { clientsQueue.push_back(client); }

bool Checkout::CheckCanCheckout(StoreClient* client) {
    return client && !clientsQueue.empty() && clientsQueue.front() == client;
}

engine::Transform* Checkout::GetCheckoutPosition() {
    if (queuePositions.empty()) {
        engine::Log::Error("Checkout " + name() + ": no queue places");
        return nullptr;
    }
    return queuePositions[0].Get();
}

engine::Transform* Checkout::GetQueuePosition() {
    if (queuePositions.size() < 2) {
        engine::Log::Error("Checkout " + name() + ": no waiting place");
        return nullptr;
    }
    return queuePositions[1].Get();
}

int Checkout::GetQueueLength() { return static_cast<int>(clientsQueue.size()); }

bool Checkout::ClientExist(StoreClient* client) {
    return std::find(clientsQueue.begin(), clientsQueue.end(), client) != clientsQueue.end();
}

bool Checkout::HasMaxQueue() { return GetQueueLength() >= static_cast<int>(queuePositions.size()) - 1; }

bool Checkout::IsQueueFull() { return GetQueueLength() >= static_cast<int>(queuePositions.size()); }

void Checkout::RemoveFromQueue(StoreClient* client) {
    const auto it = std::find(clientsQueue.begin(), clientsQueue.end(), client);
    if (it == clientsQueue.end()) {
        return;
    }
    clientsQueue.erase(it);
    const auto& move = MoveInQueueHook();
    if (!move) {
        return;
    }
    // A copy: a moved client may leave the queue while being told.
    const std::vector<StoreClient*> remaining = clientsQueue;
    for (size_t i = 0; i < remaining.size(); ++i) {
        move(remaining[i], static_cast<int>(i));
    }
}

void Checkout::OnInteractionAction(InteractionSystem*) {}

} // namespace shopfloor
