#pragma once
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

class StoreClient;

// A job chair: a client walks to it, sits, waits to be served by the player (the designer
// negotiation) or by a hired maker worker, and gets up.
class WorkingChairFurniture : public Furniture {
public:
    // ---- Authored ---------------------------------------------------------------------------
    // Points around the chair where walkers stop before taking a seat.
    std::vector<engine::Handle<engine::Transform>> movePoints;
    engine::Handle<engine::Transform> sitPoint;
    engine::Handle<engine::Transform> workerPoint;
    // Shown while a seated client waits.
    engine::Handle<engine::GameObject> warningIcon;

    // ---- State ------------------------------------------------------------------------------
    // Clients are a later class: kept by pointer and cleared by the chair's own calls.
    StoreClient* incomingClient = nullptr;
    StoreClient* sittingClient = nullptr;
    bool isPlayerDoing = false;
    bool isWorkerDoing = false;
    bool waitForServe = false;
    // Where the client came from and stands up again.
    glm::vec3 lastMovePoint{0.0f};

    // ---- Events -----------------------------------------------------------------------------
    static inline engine::Event<WorkingChairFurniture*> OnClientSit;
    static inline engine::Event<WorkingChairFurniture*> OnClientGetUp;

    // ---- Properties -------------------------------------------------------------------------
    StoreClient* IncomingClient() const { return incomingClient; }
    StoreClient* SittingClient() const { return sittingClient; }
    bool IsPlayerDoing() const { return isPlayerDoing; }
    bool IsWorkerDoing() const { return isWorkerDoing; }
    bool WaitForServe() const { return waitForServe; }

    // ---- Operations -------------------------------------------------------------------------
    // No client coming and none seated.
    bool IsAvailable() const;
    bool HasSittingClient() const;
    // A client is coming.
    bool HasIncomingPlayer() const;
    void AddIncomingClient(StoreClient* client);
    void ClearIncomingClient();
    // The client is the one coming and the chair is empty.
    bool CanSit(StoreClient* client) const;
    void SitClient(StoreClient* client);
    glm::vec3 GetClientSitPosition() const;
    glm::quat GetClientSitRotation() const;
    const std::vector<engine::Handle<engine::Transform>>& GetMovePoints() const { return movePoints; }
    engine::Transform* GetWorkerPoint() const;
    glm::vec3 GetClientGetUpPosition() const { return lastMovePoint; }
    void SetLastMovePoint(glm::vec3 movePoint) { lastMovePoint = movePoint; }
    void StartWorkingByWorker();
    void OnStartWorking(bool player);
    void OnEndWorkingByWorker();
    void OnEndWorkingByPlayer();
    void StartNegotiations(std::function<void()> onAccept, std::function<void()> onReject);
    void GetUpClient(bool playerServe, bool autoLeaveShop);
    // Starts moving the chair.
    void OnLongClick();

    // ---- Overrides --------------------------------------------------------------------------
    // Logs "HasSittingPlayer: {0}" and highlights.
    void OnOutlineOn() override;
    void OnInteractionAction(InteractionSystem* source) override;
    // TALK with a seated client, else the authored default.
    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    // No seated client, can be interacted with, nothing carried.
    bool SupportsLongClick() override;
    // Only with no client coming, nobody serving, and the carried-object rules of the base.
    bool CanBeInteracted(InteractionSystem* source) override;
    void HandleLongClick() override;
    void SaveData(bool force) override;
    void RemoveSavedRecord(bool force) override;
};

} // namespace shopfloor
