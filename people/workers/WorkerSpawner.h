#pragma once
#include <map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace shopfloor {

class WorkerBrainProvider;
class WorkerNPC;
class WorkerService;

// Makes the worker characters at the authored spawn points, knows each worker service's waiting
// and working spots and keeps the list of the live characters in creation order.
class WorkerSpawner : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    std::vector<engine::Handle<engine::Transform>> _spawnPoints;
    // Not read; kept so the authored data loads.
    std::vector<engine::Handle<engine::Transform>> _waitForHirePositions;
    glm::vec2 _minMaxWorkerSpeed{1.0f, 1.0f};
    shopfloor::WorkerService* _cleanerWorkerService = nullptr;
    shopfloor::WorkerService* _cashierWorkerService = nullptr;
    shopfloor::WorkerService* _makerWorkerService = nullptr;
    engine::Handle<engine::Transform> _cleanerWorkerPoint;
    engine::Handle<engine::Transform> _cashierWorkerPoint;
    engine::Handle<engine::Transform> _makerWorkerPoint;
    engine::Handle<engine::Transform> _cleanerWorkerHiredPoint;
    engine::Handle<engine::Transform> _cashierWorkerHiredPoint;
    engine::Handle<engine::Transform> _makerWorkerHiredPoint;
    engine::Handle<engine::Transform> waitForHirePositionsContainer;

    // ---- State ------------------------------------------------------------------------------
    std::vector<engine::Handle<engine::Transform>> _spawnPointsShuffled;
    int _currentSpawnPointIndex = 0;
    std::vector<engine::Handle<WorkerNPC>> _spawnedNPCs;
    std::map<const WorkerService*, engine::Handle<engine::Transform>> workersWaitForHirePoints;
    std::map<const WorkerService*, engine::Handle<engine::Transform>> workersHiredPoints;

    void Awake() override;
    void Start() override;

    // Null (with a log line) when the service has no spots, there is no spawn point or the
    // template gives no worker.
    WorkerNPC* Spawn(engine::Template* workerPrefab, WorkerBrainProvider* brainProvider,
                     shopfloor::WorkerService* workerService);
    engine::Transform* GetWaitForHirePoint(const shopfloor::WorkerService* workerService);
    engine::Transform* GetHiredPoint(const shopfloor::WorkerService* workerService);
    // The service has both a waiting and a working spot here.
    bool KnowsService(const shopfloor::WorkerService* workerService) const;
    // The next point of the shuffled cycle; null when there is none.
    engine::Transform* GetSpawnPoint();
    void SendAllWorkersHome();
    void DestroyAllWorkersInstant();
    void OnWorkerWentHome(WorkerNPC* npc);
    // The first live character of the service that is not going home.
    WorkerNPC* GetWorkerOfService(const shopfloor::WorkerService* workerService);
    void SendWorkerHome(WorkerNPC* worker);
    bool IsAnyWorkerHired();
    bool IsAnyWorkerHired(const shopfloor::WorkerService* workerService);
    int SpawnedNPCCount() const;
    const std::vector<engine::Handle<WorkerNPC>>& SpawnedNPCs() const { return _spawnedNPCs; }
    void SendWorkersWithoutJobHome();
    static glm::vec3 GetRandomPosition(glm::vec3 a, glm::vec3 b);
    static engine::Transform* GetRandomPosition(const std::vector<engine::Handle<engine::Transform>>& points);

private:
    void BuildSpotMaps();
    // The live characters (destroyed ones dropped).
    std::vector<WorkerNPC*> Live();
    bool mapsBuilt_ = false;
};

} // namespace shopfloor
