#pragma once
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "people/clients/StoreClient.h"

namespace shopfloor {

class ClientSpawner;
class DesignerClient;
class WaitingClient;
class WorkingChairFurniture;

// Decides when a client comes into the store and which road it takes (a free job chair or the
// stocked shelves), keeps the clients in the store, sends them out and tells the game when one
// has left; clears the leaving job clients when the day ends.
class ClientManager : public Singleton<ClientManager> {
public:
    // No client comes in the first seconds of a run.
    static constexpr float StartupDelaySeconds = 3.0f;
    // The store's limit of clients is never below this, whatever maxShoppingClients says.
    static constexpr int MinShoppingClientsLimit = 10;
    // A spawn that failed (nothing reachable, nothing to make) is tried again this much later,
    // not on every frame: each try makes a character and throws it away.
    static constexpr float SpawnRetrySeconds = 1.0f;
    // The share of new clients sent to a free job chair once designs were done.
    static constexpr float ChairRoadChance = 0.75f;

    // ---- Fields, in the designed order ------------------------------------------------------
    engine::Handle<shopfloor::ClientSpawner> ClientSpawner;
    engine::Handle<shopfloor::ClientSpawner> CitizenSpawner;
    float baseCitizenSpawnTime = 10.0f;
    float randomCitizenSpawnTime = 5.0f;
    float baseClientsSpawnTime = 10.0f;
    float randomClientsSpawnTime = 5.0f;
    float lastSpawnTime = -1.0f;
    float nextSpawnTimeout = 0.0f;
    float lastClientSpawnTime = -1.0f;
    float nextClientSpawnTimeout = 0.0f;
    int maxShoppingClients = 5;
    int maxDesignsClients = 5;
    std::vector<engine::Handle<StoreClient>> shoppingClients;
    // The designer clients sent to a waiting point (the waiting-point road).
    std::vector<engine::Handle<DesignerClient>> waitingDesignerClients;
    // Raised by LeaveShop (and when a listed client is gone without it).
    static inline engine::Event<StoreClient*> OnClientFinished;
    std::vector<engine::Handle<StoreClient>> leavingClientsList;
    bool allowStoreClientsSpawning = false;
    std::vector<engine::Handle<engine::Transform>> designerClientsWaitingPoints;

    // ---- Properties -------------------------------------------------------------------------
    const std::vector<engine::Handle<StoreClient>>& ShoppingClients() const { return shoppingClients; }
    std::vector<engine::Handle<StoreClient>>& leavingClients() { return leavingClientsList; }
    // True while any holder blocks: no client comes on the timer or the checkout's speed-up.
    bool BlockClientSpawning() const { return !spawningBlocks_.empty(); }
    // The manager's own holder (scene bindings and callers that hold no identity).
    void SetBlockClientSpawning(bool value);
    // Each holder blocks until it releases; adding twice counts once.
    void AddSpawningBlock(const void* holder);
    void ReleaseSpawningBlock(const void* holder);
    int SpawningBlockHolders() const { return static_cast<int>(spawningBlocks_.size()); }

    // ---- Operations -------------------------------------------------------------------------
    // Start-up step: listens to the day's end and begin.
    void Init();
    // A client of the list still exists.
    bool HasShopingClients() const;
    // Sends the client out through a leave point; once per client, never for a destroyed one.
    void LeaveShop(StoreClient* cl);
    // The checkout started a payment: with the store empty a client comes at once.
    void SpeedUpSpawnNextClient();
    bool GoToNextShelf(StoreClient* client);
    bool GoToCheckout(StoreClient* client, StoreClient::CantGoCheckoutError& error);
    // A destroyed client leaves every list at once (StoreClient's OnDestroy calls it).
    void RemoveClient(StoreClient* client);

    // The client limit: the largest of the job chairs, maxShoppingClients and the floor above.
    int ShoppingClientsLimit() const;
    // Every condition the timer and the speed-up share: data loaded, day, past the first
    // seconds, the authored switch, the store open, no block, spawnable content.
    bool CanGenerateClients() const;
    // The content was refused at start (no spawner, templates or spawn points): nobody comes.
    bool SpawningRefused() const { return spawningRefused_; }

    // ---- Steps ------------------------------------------------------------------------------
    void SpawnClients();
    bool TryGenerateNewClient();
    bool TryGenerateOfferingDesigningOrderClient();
    bool GenerateNewClient();
    bool TryStartClientMoveToProducts(engine::GameObject* client, int npcIndex);
    bool TryStartClientMoveToChair(engine::GameObject* client, int npcIndex, WorkingChairFurniture* chair);
    void DestroyLeavingJobClients();
    void DestroyLeavingJobClientsAndSpawnNew();
    void SpawnActiveJobsWaitingClients() {}
    // The waiting-point road (no caller in the game): a designer client walks to a free waiting
    // point and waits there, while fewer than maxDesignsClients wait.
    bool TryGenerateNewDesignOfferingClient();
    bool GenerateNewDesignOfferingClient();
    // A uniformly chosen waiting point no waiting designer client has; none when all are taken.
    engine::Transform* FindRandomFreeJobPoint();

    // ---- Without a caller (bindable) --------------------------------------------------------
    void SpawnCitizens();
    void SetNextTimeout();
    void SetSpawnNextClientTime();
    void StartWaitingClientMoveToProducts(WaitingClient* client);
    void PerformNextClientAction(StoreClient*) {}
    void OnClientDestroyed(StoreClient*) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static float Now();
    void PruneDestroyed();
    // The products road for a character already made; destroys it when no group is reachable.
    bool StartMoveToProducts(engine::GameObject* client, int npcIndex, bool destroyOnFailure);

    std::vector<const void*> spawningBlocks_;
    // Clients LeaveShop has already sent out.
    std::vector<engine::Handle<StoreClient>> sentOut_;
    float retrySpawnAt_ = -1.0f;
    bool initialized_ = false;
    bool spawningRefused_ = false;
    engine::Event<>::Token dayEndToken_ = 0;
    engine::Event<>::Token dayBeginToken_ = 0;
};

} // namespace shopfloor
