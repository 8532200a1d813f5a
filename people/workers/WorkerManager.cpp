/*
 * Keeps the store's worker services staffed. A countdown in Update leads to CheckWorkers, which
 * goes through the services and spawns a working character for an active one or a candidate for
 * hire for an inactive one, as long as that service has no character yet. The map of characters
 * per service is the shared state behind that decision, and removals that arrive while it is in
 * use are queued. Day events switch spawning on and off and clear the store through the spawner,
 * which does the actual creating and sending home.
 */
#include "people/workers/WorkerManager.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"
#include "people/workers/WorkerNPC.h"
#include "people/workers/WorkerSpawner.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<WorkerManager>("WorkerManager")
                              .Field("_workerSpawner", &WorkerManager::_workerSpawner)
                              .Field("_minMaxSpawnTime", &WorkerManager::_minMaxSpawnTime)
                              .Field("_maxWorkersAtTime", &WorkerManager::_maxWorkersAtTime)
                              .Field("_allowWorkersSpawn", &WorkerManager::_allowWorkersSpawn)
                              .Method("Init", &WorkerManager::Init)
                              .Method("OnDayEnded", &WorkerManager::OnDayEnded)
                              .Method("ResetSpawnTimer", &WorkerManager::ResetSpawnTimer);

// Falls back from the ID to the asset path, so a log line can still point to a service that has no
// ID.
std::string ServiceName(const WorkerService* service) {
    return service ? (service->ServiceID.empty() ? service->AssetPath() : service->ServiceID) : std::string("(none)");
}

bool DataLoaded() {
    const GameManager* game = GameManager::Instance();
    return game && game->DataLoaded;
}

} // namespace

void WorkerManager::Init() {
    if (!dayEndSubscribed_) {
        // The handler holds a handle instead of this, so an event raised after the manager is gone
        // finds null and does nothing.
        const engine::Handle<WorkerManager> self(this);
        dayEndToken_ = GameTimeManager::DayEnd.Add([self] {
            if (WorkerManager* m = self.Get()) {
                m->OnDayEnded();
            }
        });
        dayEndSubscribed_ = true;
    }
    // Made once: a second world build of the same run must not forget the characters it has.
    if (!initDone_) {
        workersPerService.clear();
        lastWorkerLayoffOrHisServiceExpiredTime.clear();
        initDone_ = true;
    }
    if (!_workerSpawner) {
        engine::Log::Error("WorkerManager: no WorkerSpawner; no worker comes to the store");
    }
}

void WorkerManager::Start() {
    // The first check comes about a second after the start; later ones use the random interval.
    _spawnTimer = 1.0f;
    if (!dayStateSubscribed_) {
        const engine::Handle<WorkerManager> self(this);
        dayStateToken_ = GameTimeManager::e_OnDayStateChanged.Add([self](DayStateType state) {
            if (WorkerManager* m = self.Get()) {
                m->OnDayStateChanged(state);
            }
        });
        dayStateSubscribed_ = true;
    }
}

// The flags ensure that only tokens really obtained are removed, and clearing them lets a later
// Init or Start subscribe again.
void WorkerManager::OnDestroy() {
    if (dayEndSubscribed_) {
        GameTimeManager::DayEnd.Remove(dayEndToken_);
        dayEndSubscribed_ = false;
    }
    if (dayStateSubscribed_) {
        GameTimeManager::e_OnDayStateChanged.Remove(dayStateToken_);
        dayStateSubscribed_ = false;
    }
}

void WorkerManager::Update() {
    // The countdown stands still until the data is loaded and while spawning is off, then goes on
    // from the value it had.
    if (!DataLoaded() || !_spawnWorkers) {
        return;
    }
    _spawnTimer -= engine::Time::deltaTime;
    if (_spawnTimer > 0.0f) {
        return;
    }
    CheckWorkers();
    // Drawn again after every check, even one that returned early, so a missing spawner is not
    // retried each frame.
    ResetSpawnTimer();
}

void WorkerManager::ResetSpawnTimer() { _spawnTimer = engine::Random::Range(_minMaxSpawnTime.x, _minMaxSpawnTime.y); }

void WorkerManager::CheckWorkers() {
    StoreServicesManager* services = StoreServicesManager::Instance();
    WorkerSpawner* spawner = _workerSpawner.Get();
    if (!services || !spawner) {
        return;
    }
    // Copied: spawning and starting work may change the services' lists.
    const std::vector<WorkerService*> list = services->WorkerServices;
    // From here until the flag is cleared, UnregisterWorker only queues, so a character destroyed
    // during spawning or starting work does not change the lists under the loop.
    walkingMap_ = true;
    for (WorkerService* service : list) {
        if (!service || !service->HasRequiredStoreLevel()) {
            continue;
        }
        // A service the spawner has no spots for (the hotel's maid) is not the store's to staff.
        if (!spawner->KnowsService(service)) {
            // insert reports true only for a service not yet in the set, which limits the warning
            // to one per service.
            if (reportedUnknown_.insert(service).second) {
                engine::Log::Warning("WorkerManager: the spawner has no spots for the worker service " +
                                     ServiceName(service) + "; it is skipped");
            }
            continue;
        }
        // One registered character is enough, whether it works or still waits to be hired.
        if (HasAnyWorkerOfService(service)) {
            continue;
        }
        // The service is already running, so its worker starts at once and gets no hiring
        // callback.
        if (services->IsServiceActive(service)) {
            if (WorkerNPC* worker = SpawnWorker(service->GetWorkerPrefab(), service->GetBrainProvider(), service)) {
                worker->StartWork();
            }
            continue;
        }
        const auto layoff = lastWorkerLayoffOrHisServiceExpiredTime.find(service);
        // A service with no recorded time passes straight away. Otherwise more than the delay must
        // have gone by: recorded at 100 with a delay of 30, it is still skipped at 130 and gets a
        // candidate at 131.
        if (layoff != lastWorkerLayoffOrHisServiceExpiredTime.end() && layoff->second > 0.0f &&
            !(static_cast<float>(engine::Time::realtimeSinceStartup) - layoff->second > LayoffCandidateDelay)) {
            continue;
        }
        if (WorkerNPC* candidate = SpawnWorker(service->GetWorkerPrefab(), service->GetBrainProvider(), service)) {
            const engine::Handle<WorkerManager> self(this);
            candidate->WorkerWasHired.Add([self](WorkerNPC* worker) {
                if (WorkerManager* m = self.Get()) {
                    m->OnWorkerWasHired(worker);
                }
            });
        }
    }
    // Must be cleared before the queue is worked off, or UnregisterWorker would put each character
    // back into the queue.
    walkingMap_ = false;
    // Characters destroyed meanwhile leave the map only now.
    const std::vector<WorkerNPC*> pending = std::move(pendingUnregister_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    pendingUnregister_.clear();
    for (WorkerNPC* worker : pending) {
        UnregisterWorker(worker);
    }
}

WorkerNPC* WorkerManager::SpawnWorker(engine::Template* workerPrefab, WorkerBrainProvider* brainProvider,
                                      WorkerService* workerService) {
    WorkerSpawner* spawner = _workerSpawner.Get();
    if (!spawner) {
        engine::Log::Error("WorkerManager: no WorkerSpawner to spawn a worker of " + ServiceName(workerService));
        return nullptr;
    }
    WorkerNPC* worker = spawner->Spawn(workerPrefab, brainProvider, workerService);
    // Only a character that was really spawned is registered; a failed spawn leaves the service
    // unstaffed, to be tried again at a later check.
    if (worker) {
        Register(workerService, worker);
    }
    return worker;
}

void WorkerManager::Register(const WorkerService* service, WorkerNPC* worker) {
    std::vector<WorkerNPC*>& list = workersPerService[service];
    // The same character is listed once per service however often it is registered; the lookup
    // above creates the list on first use.
    if (std::find(list.begin(), list.end(), worker) == list.end()) {
        list.push_back(worker);
    }
}

void WorkerManager::RegisterWorkerLayoff(WorkerNPC* workerNpc) {
    if (!workerNpc) {
        return;
    }
    // Overwrites any earlier time, so the wait for a new candidate runs from the latest layoff. It
    // uses real time, the same clock CheckWorkers compares with.
    lastWorkerLayoffOrHisServiceExpiredTime[workerNpc->GetService()] =
        static_cast<float>(engine::Time::realtimeSinceStartup);
}

void WorkerManager::UnregisterWorker(WorkerNPC* workerNpc) {
    if (!workerNpc) {
        return;
    }
    if (walkingMap_) {
        pendingUnregister_.push_back(workerNpc);
        return;
    }
    // Every list: the character leaves wherever it was put.
    for (auto& [service, list] : workersPerService) {
        // remove moves the other characters forward in their order and erase cuts off the rest; a
        // character not in the list changes nothing.
        list.erase(std::remove(list.begin(), list.end(), workerNpc), list.end());
    }
}

void WorkerManager::UpdateWaitForHireWorkersPositions(glm::vec3 workersWaitForHireLocalPosition) {
    WorkerSpawner* spawner = _workerSpawner.Get();
    engine::Transform* container = spawner ? spawner->waitForHirePositionsContainer.Get() : nullptr;
    if (!container) {
        engine::Log::Warning("WorkerManager: no waiting-spots container to move");
        return;
    }
    // Moves the container in its parent's space, which carries the waiting spots parented to it
    // along.
    container->SetLocalPosition(workersWaitForHireLocalPosition);
}

void WorkerManager::OnDayStateChanged(DayStateType dayState) {
    switch (dayState) {
    case DayStateType::Night:
        // Spawning stops before the workers are sent home, so no replacement is spawned until Day
        // turns it on again.
        _spawnWorkers = false;
        if (WorkerSpawner* spawner = _workerSpawner.Get()) {
            spawner->SendAllWorkersHome();
        }
        return;
    case DayStateType::Day: _spawnWorkers = true; return;
    }
}

void WorkerManager::OnDayEnded() {
    if (WorkerSpawner* spawner = _workerSpawner.Get()) {
        spawner->DestroyAllWorkersInstant();
    }
}

void WorkerManager::OnWorkerWasHired(WorkerNPC*) { engine::Log::Info("<color=magenta>WORKER WAS HIRED</color>"); }

// An unknown service and an emptied list both give false. If a service's only character is in the
// removal queue it counts as unstaffed, even though the list still holds it.
bool WorkerManager::HasAnyWorkerOfService(const WorkerService* workerService) const {
    const auto it = workersPerService.find(workerService);
    if (it == workersPerService.end()) {
        return false;
    }
    // A character already destroyed but not yet told to the map does not count.
    return std::any_of(it->second.begin(), it->second.end(), [this](const WorkerNPC* w) {
        return std::find(pendingUnregister_.begin(), pendingUnregister_.end(), w) == pendingUnregister_.end();
    });
}

// Being hired is the spawner's knowledge, not the map's, which also holds candidates; without a
// spawner the answer is false.
bool WorkerManager::IsAnyWorkerHired() {
    WorkerSpawner* spawner = _workerSpawner.Get();
    return spawner && spawner->IsAnyWorkerHired();
}

bool WorkerManager::IsAnyWorkerHired(const WorkerService* workerService) {
    WorkerSpawner* spawner = _workerSpawner.Get();
    return spawner && spawner->IsAnyWorkerHired(workerService);
}

void WorkerManager::SendWorkerHome(WorkerNPC* worker) {
    if (WorkerSpawner* spawner = _workerSpawner.Get()) {
        spawner->SendWorkerHome(worker);
    }
}

// Null means either that there is no spawner or that it returned no worker for the service, so
// callers must check the result.
WorkerNPC* WorkerManager::GetWorkerOfService(const WorkerService* workerService) {
    WorkerSpawner* spawner = _workerSpawner.Get();
    return spawner ? spawner->GetWorkerOfService(workerService) : nullptr;
}

} // namespace shopfloor
