#pragma once
#include <string>
#include <vector>

#include "core/GameTimeSpan.h"
#include "core/Singleton.h"
#include "core/save/SaveRecords.h"
#include "engine/core/Event.h"
#include "people/services/RunServiceContext.h"
#include "people/services/StoreService.h"

namespace shopfloor {

class IWorkerBrain;
class WorkerNPC;
class WorkerService;

// Runs the store services, keeps the active ones with their start and end in game time, ends the
// time-based ones when their time is up, restarts them every morning and saves the list under
// "StoreServices".
class StoreServicesManager : public Singleton<StoreServicesManager> {
public:
    // Authored: every service asset.
    std::vector<StoreService*> Services;
    std::vector<ActiveStoreServiceDatabox> _activeStoreServices;
    engine::Event<StoreService*> ServiceDidStarted;
    engine::Event<StoreService*> ServiceDidStopped;
    // Raised by the services list after a purchase.
    static inline engine::Event<StoreService*> OnServiceBuy;
    // The worker services of Services, in list order (set by Init).
    std::vector<WorkerService*> WorkerServices;
    // Authored: the faster-moving service asset.
    StoreService* FastMovingStoreService = nullptr;
    bool init = false;

    const std::vector<ActiveStoreServiceDatabox>& ActiveStoreServices() const { return _activeStoreServices; }

    // The services' step of the world build, after the workers'.
    void Init();
    void Update() override;
    void OnDestroy() override;

    // False while the service is active, else its CanRun().
    bool CanRunService(StoreService* service);
    bool IsServiceActive(const StoreService* service) const;
    // The service's type can run with this context (a time-based run needs the days); buyers ask
    // before paying.
    bool AcceptsContext(const StoreService* service, const RunServiceContext& context) const;
    // True when the service ran; a refused run changes nothing.
    bool RunService(StoreService* service, const RunServiceContext& context);
    GameTimeSpan GetServiceTimeLeft(StoreService* service);
    StoreService* GetByID(const std::string& id);
    // The worker service of the character: its own when it has one, else the first whose brain
    // provider makes brains of the given brain's kind.
    WorkerService* GetProperWorkerService(WorkerNPC* npc, IWorkerBrain* workerBrain);
    void ForceTerminateActiveService(StoreService* service);
    bool IsFastMovingServiceActive();

private:
    void OnDayBegin();
    void SaveRecords(bool force);
    // Services authored with a type their kind cannot run are left out, with an error line.
    void DropUnfitServices();

    engine::Event<>::Token dayBeginToken_ = 0;
    bool subscribed_ = false;
    // A change made before the world was built, written once it is.
    bool pendingSave_ = false;
};

} // namespace shopfloor
