#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Transform;
}

namespace shopfloor {

class StoreClient;

// The counter where sales end. This holds its queue: the client at index i stands at place i of
// queuePositions, index 0 being the client served.
//
// Seams (the serving, scanning and payment of the counter come with the client):
// - Serving: StartCheckout, AddProductToCheckout, StartPayment; OnInteractionAction (stepping
//   behind the counter) and Leave (the LEAVE action, InteractionSystem's checkoutLeave hook);
//   GetDefaultAction / GetAvailableActions with CheckoutAction and LeaveAction; ShowOutlineImpl.
// - Scanning: OnProductScanned (called by ShopProduct).
// - Payment: CanGiveMoreChange, AddMoreChange, ResetChange, ConfirmChange, UpdateTerminalVal,
//   TryPayWithCard, AutoProceedWithPayment, TryForceScanKey, the hotel, hair and tattoo entries.
// - StoreClient: MoveInQueue(place) for every client moved up by RemoveFromQueue, through
//   MoveInQueueHook(); the queue keeps raw client pointers until StoreClient exists (then handles).
class Checkout : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> PlayerPosition;
    engine::Handle<engine::Transform> WorkerPosition;
    engine::Handle<engine::Transform> PlayerLeftPosition;
    // The queue places in order; their number is the queue capacity.
    std::vector<engine::Handle<engine::Transform>> queuePositions;
    std::vector<engine::Handle<engine::Transform>> productPositions;

    // ---- State ------------------------------------------------------------------------------
    std::vector<StoreClient*> clientsQueue;

    // StoreClient fills this from its own file: sends the client to queue place `place`.
    static std::function<void(StoreClient*, int)>& MoveInQueueHook();

    // ---- Queue ------------------------------------------------------------------------------
    // The place at the current queue length; none when every place is taken.
    engine::Transform* GetNextQueuePosition();
    void AddToQueue(StoreClient* client);
    // The client is first in the queue.
    bool CheckCanCheckout(StoreClient* client);
    engine::Transform* GetCheckoutPosition();
    engine::Transform* GetQueuePosition();
    int GetQueueLength();
    bool ClientExist(StoreClient* client);
    // Every place but one is taken: no new client is sent here.
    bool HasMaxQueue();
    bool IsQueueFull();
    // The clients behind it move up a place.
    void RemoveFromQueue(StoreClient* client);

    // Stepping behind the counter comes with its serving; nothing yet.
    void OnInteractionAction(InteractionSystem* source) override;
};

} // namespace shopfloor
