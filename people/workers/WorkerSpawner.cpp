/*
 * Turns a request for a worker of one service into a character in the world, and answers questions
 * about the characters still alive. Spawn looks up the service's two spots, takes the next point
 * of a shuffled cycle, instantiates the template there and gives the character its data and brain.
 * The character is remembered by handle in _spawnedNPCs, and the send-home, destroy and hired
 * calls work on a list of live pointers drawn from it. Its WorkerWentHome event leads back to
 * OnWorkerWentHome, which takes it off that list. The spot maps are filled by Start, or earlier by
 * the first lookup.
 */
#include "people/workers/WorkerSpawner.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "core/Utils.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "people/services/WorkerService.h"
#include "people/workers/IWorkerBrain.h"
#include "people/workers/WorkerBrainProvider.h"
#include "people/workers/WorkerNPC.h"

namespace shopfloor {

namespace {

// Nothing reads this constant; it exists for the registration done while it is initialized. The
// quoted names are separate from the C++ names, so renaming a member does not require changing its
// string, which authored data may depend on.
const auto registration = engine::RegisterComponent<WorkerSpawner>("WorkerSpawner")
                              .Field("_spawnPoints", &WorkerSpawner::_spawnPoints)
                              .Field("_waitForHirePositions", &WorkerSpawner::_waitForHirePositions)
                              .Field("_minMaxWorkerSpeed", &WorkerSpawner::_minMaxWorkerSpeed)
                              .Field("_cleanerWorkerService", &WorkerSpawner::_cleanerWorkerService)
                              .Field("_cashierWorkerService", &WorkerSpawner::_cashierWorkerService)
                              .Field("_makerWorkerService", &WorkerSpawner::_makerWorkerService)
                              .Field("_cleanerWorkerPoint", &WorkerSpawner::_cleanerWorkerPoint)
                              .Field("_cashierWorkerPoint", &WorkerSpawner::_cashierWorkerPoint)
                              .Field("_makerWorkerPoint", &WorkerSpawner::_makerWorkerPoint)
                              .Field("_cleanerWorkerHiredPoint", &WorkerSpawner::_cleanerWorkerHiredPoint)
                              .Field("_cashierWorkerHiredPoint", &WorkerSpawner::_cashierWorkerHiredPoint)
                              .Field("_makerWorkerHiredPoint", &WorkerSpawner::_makerWorkerHiredPoint)
                              .Field("waitForHirePositionsContainer", &WorkerSpawner::waitForHirePositionsContainer)
                              .Method("SendAllWorkersHome", &WorkerSpawner::SendAllWorkersHome)
                              .Method("DestroyAllWorkersInstant", &WorkerSpawner::DestroyAllWorkersInstant)
                              .Method("SendWorkersWithoutJobHome", &WorkerSpawner::SendWorkersWithoutJobHome);

// The asset path stands in for an empty ID so that a log line still tells services apart. Null is
// accepted, because Spawn logs the service without having checked it.
std::string ServiceName(const WorkerService* service) {
    return service ? (service->ServiceID.empty() ? service->AssetPath() : service->ServiceID) : std::string("(none)");
}

} // namespace

void WorkerSpawner::Awake() {
    // none_of is true for an empty range, so an empty list and a list of dead handles both end up
    // here. This only logs; Spawn tests for a point again and returns null.
    if (std::none_of(_spawnPoints.begin(), _spawnPoints.end(),
                     [](const engine::Handle<engine::Transform>& p) { return p.Get() != nullptr; })) {
        engine::Log::Error("WorkerSpawner " + gameObject()->name + ": no spawn points, no worker comes");
    }
}

void WorkerSpawner::Start() { BuildSpotMaps(); }

// Refills both maps from the authored fields. Start calls it even if a lookup already did, so
// fields set in between are picked up. If two rows name the same service, the later row wins. The
// maps hold handles, so a spot destroyed afterwards reads as null in the lookups.
void WorkerSpawner::BuildSpotMaps() {
    workersWaitForHirePoints.clear();
    workersHiredPoints.clear();
    const std::pair<WorkerService*, std::pair<engine::Handle<engine::Transform>, engine::Handle<engine::Transform>>>
        pairs[] = {{_cleanerWorkerService, {_cleanerWorkerPoint, _cleanerWorkerHiredPoint}},
                   {_cashierWorkerService, {_cashierWorkerPoint, _cashierWorkerHiredPoint}},
                   {_makerWorkerService, {_makerWorkerPoint, _makerWorkerHiredPoint}}};
    for (const auto& [service, spots] : pairs) {
        // Without this skip an unset service would be stored under the null key, and a lookup for
        // a null service could return a spot.
        if (!service) {
            continue;
        }
        workersWaitForHirePoints[service] = spots.first;
        workersHiredPoints[service] = spots.second;
    }
    mapsBuilt_ = true;
}

engine::Transform* WorkerSpawner::GetWaitForHirePoint(const WorkerService* workerService) {
    // The world build may ask before the component has started.
    if (!mapsBuilt_) {
        BuildSpotMaps();
    }
    // Uses find because operator[] would insert an empty entry for an unknown service. The result
    // is null both for an unknown service and for a known one whose spot is unset or gone.
    const auto it = workersWaitForHirePoints.find(workerService);
    return it == workersWaitForHirePoints.end() ? nullptr : it->second.Get();
}

engine::Transform* WorkerSpawner::GetHiredPoint(const WorkerService* workerService) {
    if (!mapsBuilt_) {
        BuildSpotMaps();
    }
    const auto it = workersHiredPoints.find(workerService);
    return it == workersHiredPoints.end() ? nullptr : it->second.Get();
}

bool WorkerSpawner::KnowsService(const WorkerService* workerService) const {
    if (!workerService) {
        return false;
    }
    // The lookups are not const because they may fill the maps on first use, hence the cast. Apart
    // from that filling, the question changes nothing.
    auto* self = const_cast<WorkerSpawner*>(this);
    return self->GetWaitForHirePoint(workerService) != nullptr && self->GetHiredPoint(workerService) != nullptr;
}

// Walks a shuffled copy of the live points, so each is used once before the order is drawn again.
// With the order B, C, A, three calls return B, C and A, and the third also reshuffles. A point
// can still come twice in a row across two rounds.
engine::Transform* WorkerSpawner::GetSpawnPoint() {
    const auto live = [](const engine::Handle<engine::Transform>& p) { return p.Get() != nullptr; };
    // A single dead handle discards the whole copy. The new round starts from the authored points
    // that are live now, so points used in the broken round may come again early.
    if (_spawnPointsShuffled.empty() || !std::all_of(_spawnPointsShuffled.begin(), _spawnPointsShuffled.end(), live)) {
        _spawnPointsShuffled.clear();
        std::copy_if(_spawnPoints.begin(), _spawnPoints.end(), std::back_inserter(_spawnPointsShuffled), live);
        Utils::ShuffleList(_spawnPointsShuffled);
        _currentSpawnPointIndex = 0;
    }
    if (_spawnPointsShuffled.empty()) {
        return nullptr;
    }
    if (_currentSpawnPointIndex < 0 || _currentSpawnPointIndex >= static_cast<int>(_spawnPointsShuffled.size())) {
        _currentSpawnPointIndex = 0;
    }
    // The pointer is read before the index moves on, because the shuffle below may put another
    // handle in this slot.
    engine::Transform* point = _spawnPointsShuffled[static_cast<size_t>(_currentSpawnPointIndex)].Get();
    ++_currentSpawnPointIndex;
    if (_currentSpawnPointIndex >= static_cast<int>(_spawnPointsShuffled.size())) {
        _currentSpawnPointIndex = 0;
        Utils::ShuffleList(_spawnPointsShuffled);
    }
    return point;
}

// The checks that need no object come first, so those failures leave nothing behind in the world.
// A failure after GetSpawnPoint has still used up one point of the cycle.
WorkerNPC* WorkerSpawner::Spawn(engine::Template* workerPrefab, WorkerBrainProvider* brainProvider,
                                WorkerService* workerService) {
    const std::string who = "WorkerSpawner " + gameObject()->name + ": ";
    engine::Transform* waitingSpot = GetWaitForHirePoint(workerService);
    engine::Transform* workingSpot = GetHiredPoint(workerService);
    if (!waitingSpot || !workingSpot) {
        engine::Log::Error(who + "no waiting or working spot for the service " + ServiceName(workerService) +
                           "; no worker is spawned");
        return nullptr;
    }
    if (!workerPrefab) {
        engine::Log::Error(who + "the service " + ServiceName(workerService) + " has no worker template");
        return nullptr;
    }
    engine::Transform* point = GetSpawnPoint();
    if (!point) {
        engine::Log::Error(who + "no spawn point; no worker is spawned");
        return nullptr;
    }
    // The position is copied, so the worker's home stays where it was even if the spawn point
    // later moves or is destroyed. The quaternion below takes w first and is the identity, so the
    // spawn point's rotation is not used.
    const glm::vec3 home = point->position();
    engine::GameObject* go = engine::Instantiate(workerPrefab, home, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!go) {
        engine::Log::Error(who + "the worker template of " + ServiceName(workerService) + " made nothing");
        return nullptr;
    }
    auto* npc = go->GetComponent<WorkerNPC>();
    if (!npc) {
        engine::Log::Error(who + "the worker template of " + ServiceName(workerService) + " has no WorkerNPC");
        // The object already exists at this stage; returning without destroying it would leave a
        // stray character that no list knows.
        engine::Destroy(go);
        return nullptr;
    }
    // The event belongs to the character, which may outlive this spawner. Capturing a handle
    // instead of this makes a late event do nothing.
    const engine::Handle<WorkerSpawner> self(this);
    npc->WorkerWentHome.Add([self](WorkerNPC* n) {
        if (WorkerSpawner* spawner = self.Get()) {
            spawner->OnWorkerWentHome(n);
        }
    });
    // Subscribed and listed before Setup, so that if Setup itself raised WorkerWentHome, the entry
    // to remove would already be there.
    _spawnedNPCs.emplace_back(npc);

    const float v = engine::Random::Value();
    const float speed = engine::Random::Range(_minMaxWorkerSpeed.x, _minMaxWorkerSpeed.y);
    std::unique_ptr<IWorkerBrain> brain;
    // A missing provider is logged but does not stop the spawn: the character is set up with a
    // null brain, stays on the list and is returned.
    if (brainProvider) {
        brain = brainProvider->Get(npc, workerService);
    } else {
        engine::Log::Error(who + "the service " + ServiceName(workerService) + " has no brain provider; the worker cannot work");
    }
    WorkerNPCBaseData data;
    // Turns the random fraction into a whole number; a draw of 0.25 gives 250000.
    data.Seed = static_cast<int32_t>(std::floor(v * 1000000.0f));
    data.WorkerService = workerService;
    data.WorkSpeed = speed;
    data.HomePosition = home;
    data.LookingForJobPosition = waitingSpot;
    data.HiredPosition = workingSpot;
    npc->Setup(data, std::move(brain));
    engine::Log::Info("Spawned worker!");
    return npc;
}

// Returns a separate list in creation order. The callers that send home or destroy loop over this
// copy, because those calls can lead to OnWorkerWentHome, which erases from _spawnedNPCs and would
// invalidate iterators into it.
std::vector<WorkerNPC*> WorkerSpawner::Live() {
    std::vector<WorkerNPC*> live;
    for (const auto& h : _spawnedNPCs) {
        WorkerNPC* npc = h.Get();
        if (engine::IsLive(npc)) {
            live.push_back(npc);
        }
    }
    return live;
}

void WorkerSpawner::SendAllWorkersHome() {
    for (WorkerNPC* npc : Live()) {
        npc->StartGoHome();
    }
}

void WorkerSpawner::SendWorkersWithoutJobHome() {
    for (WorkerNPC* npc : Live()) {
        // Everyone who is not Working is told to go, including those waiting for a job and those
        // already GoingHome.
        if (npc->State != WorkerState::Working) {
            npc->StartGoHome();
        }
    }
}

// Does not clear _spawnedNPCs itself. Handles left dead are passed over by Live and swept out by
// the next OnWorkerWentHome.
void WorkerSpawner::DestroyAllWorkersInstant() {
    for (WorkerNPC* npc : Live()) {
        npc->DestroyInstant();
    }
}

void WorkerSpawner::OnWorkerWentHome(WorkerNPC* npc) {
    // Also drops handles that died without the event. The order of the remaining entries is kept,
    // which GetWorkerOfService relies on to return the oldest match.
    _spawnedNPCs.erase(std::remove_if(_spawnedNPCs.begin(), _spawnedNPCs.end(),
                                      [npc](const engine::Handle<WorkerNPC>& h) { return !h || h.Get() == npc; }),
                       _spawnedNPCs.end());
}

WorkerNPC* WorkerSpawner::GetWorkerOfService(const WorkerService* workerService) {
    for (WorkerNPC* npc : Live()) {
        // One on its way home is leaving for good; a re-hire gets a fresh character.
        if (npc->GetService() == workerService && npc->State != WorkerState::GoingHome) {
            return npc;
        }
    }
    return nullptr;
}

void WorkerSpawner::SendWorkerHome(WorkerNPC* worker) {
    if (engine::IsLive(worker)) {
        worker->StartGoHome();
    }
}

bool WorkerSpawner::IsAnyWorkerHired() {
    // Live returns by value, so the list is held in a local; begin and end taken from two calls
    // would belong to different vectors.
    const auto live = Live();
    return std::any_of(live.begin(), live.end(), [](const WorkerNPC* n) { return n->State == WorkerState::Working; });
}

bool WorkerSpawner::IsAnyWorkerHired(const WorkerService* workerService) {
    const auto live = Live();
    return std::any_of(live.begin(), live.end(), [workerService](const WorkerNPC* n) {
        return n->State == WorkerState::Working && n->GetService() == workerService;
    });
}

// Counts live handles only, so the result can be smaller than SpawnedNPCs().size(), which still
// includes destroyed characters until they are swept out.
int WorkerSpawner::SpawnedNPCCount() const {
    return static_cast<int>(std::count_if(_spawnedNPCs.begin(), _spawnedNPCs.end(),
                                          [](const engine::Handle<WorkerNPC>& h) { return engine::IsLive(h.Get()); }));
}

// One draw serves all three axes, so the result lies on the straight line from a to b and not
// anywhere in the box between them. From (0,0,0) to (4,0,2), a draw of 0.5 gives (2,0,1).
glm::vec3 WorkerSpawner::GetRandomPosition(glm::vec3 a, glm::vec3 b) {
    const float t = engine::Random::Value();
    return a + (b - a) * t;
}

// An empty list is handled first, as there would be no valid index to draw. The result is also
// null when the drawn handle is dead; there is no second draw.
engine::Transform* WorkerSpawner::GetRandomPosition(const std::vector<engine::Handle<engine::Transform>>& points) {
    if (points.empty()) {
        return nullptr;
    }
    return points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))].Get();
}

} // namespace shopfloor
