#pragma once
#include <map>
#include <set>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/DayStateType.h"
#include "core/Singleton.h"
#include "engine/content/Template.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace shopfloor {

class WorkerBrainProvider;
class WorkerNPC;
class WorkerService;
class WorkerSpawner;

// Decides every few seconds which worker services need a character: a working one for a running
// service, a hire candidate for one that is not running. Sends everybody home at night and
// removes everybody at the end of the day.
class WorkerManager : public Singleton<WorkerManager> {
public:
    // A new candidate waits this long (real seconds) after the player laid a worker off.
    static constexpr float LayoffCandidateDelay = 2.0f;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<WorkerSpawner> _workerSpawner;
    glm::vec2 _minMaxSpawnTime{5.0f, 10.0f};
    int _maxWorkersAtTime = 1;
    bool _allowWorkersSpawn = true;

    // ---- State ------------------------------------------------------------------------------
    std::map<const WorkerService*, std::vector<WorkerNPC*>> workersPerService;
    std::map<const WorkerService*, float> lastWorkerLayoffOrHisServiceExpiredTime;
    bool _spawnWorkers = false;
    float _spawnTimer = 3.0f;

    // The workers' step of the world build.
    void Init();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Spawns through the spawner and registers the character once; null when nothing was made.
    WorkerNPC* SpawnWorker(engine::Template* workerPrefab, WorkerBrainProvider* brainProvider,
                           shopfloor::WorkerService* workerService);
    void RegisterWorkerLayoff(WorkerNPC* workerNpc);
    void UnregisterWorker(WorkerNPC* workerNpc);
    // The hotel's reception upgrade moves the waiting spots.
    void UpdateWaitForHireWorkersPositions(glm::vec3 workersWaitForHireLocalPosition);
    void OnDayStateChanged(DayStateType dayState);
    void OnDayEnded();
    void OnWorkerWasHired(WorkerNPC* worker);
    bool HasAnyWorkerOfService(const shopfloor::WorkerService* workerService) const;

    // Forwarders to the spawner.
    void ResetSpawnTimer();
    bool IsAnyWorkerHired();
    bool IsAnyWorkerHired(const shopfloor::WorkerService* workerService);
    void SendWorkerHome(WorkerNPC* worker);
    WorkerNPC* GetWorkerOfService(const shopfloor::WorkerService* workerService);

    // The worker check (each frame once the timer runs out).
    void CheckWorkers();

private:
    void Register(const WorkerService* service, WorkerNPC* worker);

    engine::Event<>::Token dayEndToken_ = 0;
    engine::Event<DayStateType>::Token dayStateToken_ = 0;
    bool dayEndSubscribed_ = false;
    bool dayStateSubscribed_ = false;
    bool initDone_ = false;
    // Services without spots are reported once.
    std::set<const WorkerService*> reportedUnknown_;
    // Set while the check walks workersPerService: unregistering then only marks.
    bool walkingMap_ = false;
    std::vector<WorkerNPC*> pendingUnregister_;
};

} // namespace shopfloor
