/*
 * Keeps a list of running services, each record holding a service id with a start and end in game
 * time, and drives the service assets from it. Init filters the assets, loads the saved records
 * and restarts or expires them; from then on Update ends time-based records whose end has come,
 * and the day-begin event starts the remaining ones again. A record is added before its service
 * starts and removed before listeners hear of the stop, so IsServiceActive already gives the new
 * answer inside those calls. Records name services by id alone, so each pass looks the asset up
 * again. Changes are written through SaveRecords, which waits until the world is built.
 */
#include "people/services/StoreServicesManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "core/GameTimeManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "people/services/WorkerService.h"
#include "people/workers/WorkerBrainProvider.h"
#include "people/workers/WorkerNPC.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<StoreServicesManager>("StoreServicesManager")
                              .Field("Services", &StoreServicesManager::Services)
                              .Field("FastMovingStoreService", &StoreServicesManager::FastMovingStoreService);

// May return null after logging what the caller wanted the time for, so callers must check the
// result.
GameTimeManager* Clock(const char* what) {
    GameTimeManager* clock = GameTimeManager::Instance();
    if (!clock) {
        engine::Log::Error(std::string("StoreServicesManager: no GameTimeManager to ") + what);
    }
    return clock;
}

// Whole days later, held at the end of the day range.
GameTimeSpan Later(GameTimeSpan from, int64_t days, float seconds) {
    // Added in 64 bits because two large day numbers can overflow 32: day 2147483647 plus 3 is
    // held at 2147483647 instead of wrapping to a negative day, which would end the service at
    // once.
    const int64_t day = std::clamp<int64_t>(int64_t{from.Day} + days, INT32_MIN, INT32_MAX);
    return {static_cast<int32_t>(day), from.DayTime + seconds};
}

// A NaN compares false with every number, so an end time holding one could not be relied on to
// expire; Init drops such records.
bool IsReadable(const ActiveStoreServiceDatabox& record) {
    return std::isfinite(record.Start.DayTime) && std::isfinite(record.End.DayTime);
}
} // namespace

// Rebuilds the list in its authored order, which matters because GetByID returns the first service
// with an id. After this no entry is null, so Init can call the services without checking.
void StoreServicesManager::DropUnfitServices() {
    std::vector<StoreService*> fit;
    for (StoreService* service : Services) {
        if (!service) {
            engine::Log::Error("StoreServicesManager: an empty entry in Services is left out");
            continue;
        }
        if (!service->SupportsServiceType(service->ServiceType)) {
            engine::Log::Error("StoreServicesManager: service " + service->ServiceID + " (" + service->AssetPath() +
                               ") cannot run as " + ToString(service->ServiceType) + "; left out of the services");
            continue;
        }
        fit.push_back(service);
    }
    Services = std::move(fit);
}

// The filter has to come first, since the worker list and the id lookups below read Services. The
// init flag is set last and keeps Update idle until everything here is done.
void StoreServicesManager::Init() {
    DropUnfitServices();
    WorkerServices.clear();
    for (StoreService* service : Services) {
        if (auto* worker = dynamic_cast<WorkerService*>(service)) {
            WorkerServices.push_back(worker);
        }
    }

    DataSaver* saver = DataSaver::Instance();
    if (saver) {
        _activeStoreServices = saver->LoadActiveStoreServices();
    } else {
        engine::Log::Error("StoreServicesManager: no DataSaver to load the active services");
        _activeStoreServices.clear();
    }

    GameTimeManager* clock = Clock("restart the services");
    // Without a clock the time counts as zero, so a saved hire that ends on day 5 is restarted
    // rather than expired.
    const GameTimeSpan now = clock ? clock->Now() : GameTimeSpan::Zero();
    bool removed = false;
    // Walks backwards so that erasing entry i only shifts entries already handled.
    for (size_t i = _activeStoreServices.size(); i-- > 0;) {
        // StartService and the listeners run inside this loop and may shorten the list, for
        // instance through ForceTerminateActiveService, so the index is tested again on each turn.
        if (i >= _activeStoreServices.size()) {
            continue;
        }
        // A copy, because a reference into the vector would dangle once a listener or an erase
        // changes it.
        const ActiveStoreServiceDatabox record = _activeStoreServices[i];
        StoreService* service = GetByID(record.ServiceID);
        if (!service) {
            engine::Log::Error("Couldn't find service with id: " + record.ServiceID +
                               ". Removing entry from active store services");
            _activeStoreServices.erase(_activeStoreServices.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        if (!IsReadable(record)) {
            engine::Log::Error("StoreServicesManager: the saved times of service " + record.ServiceID +
                               " are not numbers. Removing entry from active store services");
            _activeStoreServices.erase(_activeStoreServices.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        switch (service->ServiceType) {
        case StoreServiceType::TimeBasedService:
            // The end itself is already outside the service's time: a record is expired when now
            // equals End.
            if (!(now < record.End)) {
                // Ran out while the game was closed: nothing is running to stop.
                _activeStoreServices.erase(_activeStoreServices.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                ServiceDidStopped.Raise(service);
            } else {
                service->StartService();
                ServiceDidStarted.Raise(service);
            }
            break;
        // The end of a permanent record is not compared with the clock, here or in Update, so it
        // starts again on each load.
        case StoreServiceType::Permanent:
            service->StartService();
            ServiceDidStarted.Raise(service);
            break;
        // RunService never records an Instant service, so a record gets here, for example, when
        // the asset was given another type after the save was written.
        default:
            engine::Log::Error("Service with id: " + record.ServiceID +
                               " is not set as TimeBasedService or Permanent. Removing entry from active store services");
            _activeStoreServices.erase(_activeStoreServices.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            break;
        }
    }
    // One save for the whole pass. If the world is not built yet, it only sets pendingSave_ and a
    // later Update writes the list.
    if (removed) {
        SaveRecords(false);
    }

    // Guards against a second Init, which would otherwise add a second handler and restart each
    // service twice every morning.
    if (!subscribed_) {
        dayBeginToken_ = GameTimeManager::DayBegin.Add([this] { OnDayBegin(); });
        subscribed_ = true;
    }
    // Two passes, so that all services have been through Init before the first one connects.
    for (StoreService* service : Services) {
        service->Init();
    }
    for (StoreService* service : Services) {
        service->Connect();
    }
    init = true;
}

void StoreServicesManager::Update() {
    if (!init) {
        return;
    }
    // Comes before the empty-list return below, because a list that has just become empty must be
    // written too.
    if (pendingSave_) {
        SaveRecords(false);
    }
    if (_activeStoreServices.empty()) {
        return;
    }
    // Asked for directly, not through Clock, which would log an error on each update while there
    // is no clock.
    GameTimeManager* clock = GameTimeManager::Instance();
    if (!clock) {
        return;
    }
    const GameTimeSpan now = clock->Now();
    bool removed = false;
    for (size_t i = _activeStoreServices.size(); i-- > 0;) {
        if (i >= _activeStoreServices.size()) {
            continue;
        }
        // Copied because the record may be erased before the id is last needed.
        const std::string id = _activeStoreServices[i].ServiceID;
        StoreService* service = GetByID(id);
        if (!service) {
            engine::Log::Error("Service doesnt exists! ID: " + id);
            _activeStoreServices.erase(_activeStoreServices.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        if (service->ServiceType == StoreServiceType::TimeBasedService && !(now < _activeStoreServices[i].End)) {
            // The record goes before the stop is announced. A listener that calls
            // ForceTerminateActiveService for this service then finds nothing, so it is not
            // stopped twice.
            _activeStoreServices.erase(_activeStoreServices.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            service->StopService();
            ServiceDidStopped.Raise(service);
        }
    }
    if (removed) {
        SaveRecords(false);
    }
}

void StoreServicesManager::OnDestroy() {
    // DayBegin is static and its handler captures this, so a handler left behind would call into a
    // destroyed manager.
    if (subscribed_) {
        GameTimeManager::DayBegin.Remove(dayBeginToken_);
        subscribed_ = false;
    }
    // Only what Init connected, and only assets still loaded: content may be unloaded before
    // the world that referenced it goes.
    if (init) {
        for (StoreService* service : Services) {
            if (StoreService::IsLive(service)) {
                service->Disconnect();
            }
        }
        init = false;
    }
}

// Starts the time-based services that still have time left, which is how a worker hired at night
// turns up. Services already running are started again as well, so a StartService must cope with
// being repeated. Records whose time is up are left for Update to remove.
void StoreServicesManager::OnDayBegin() {
    GameTimeManager* clock = Clock("restart the services in the morning");
    if (!clock) {
        return;
    }
    const GameTimeSpan now = clock->Now();
    for (size_t i = _activeStoreServices.size(); i-- > 0;) {
        if (i >= _activeStoreServices.size()) {
            continue;
        }
        const ActiveStoreServiceDatabox record = _activeStoreServices[i];
        StoreService* service = GetByID(record.ServiceID);
        if (service && service->ServiceType == StoreServiceType::TimeBasedService && record.End > now) {
            service->StartService();
            ServiceDidStarted.Raise(service);
        }
    }
}

bool StoreServicesManager::CanRunService(StoreService* service) {
    if (!service) {
        return false;
    }
    return !IsServiceActive(service) && service->CanRun();
}

// Compares ids, not pointers, so two assets with the same id count as one service.
bool StoreServicesManager::IsServiceActive(const StoreService* service) const {
    if (!service) {
        return false;
    }
    return std::any_of(_activeStoreServices.begin(), _activeStoreServices.end(),
                       [service](const ActiveStoreServiceDatabox& r) { return r.ServiceID == service->ServiceID; });
}

bool StoreServicesManager::AcceptsContext(const StoreService* service, const RunServiceContext& context) const {
    if (!service || !service->SupportsServiceType(service->ServiceType)) {
        return false;
    }
    switch (service->ServiceType) {
    case StoreServiceType::Instant:
    case StoreServiceType::Permanent: return true;
    case StoreServiceType::TimeBasedService: {
        // This cast is what makes the static_cast in RunService valid. Zero days are refused
        // because the end would equal the start and the next Update would remove the record.
        const auto* hire = dynamic_cast<const RunWorkerServiceContext*>(&context);
        return hire && hire->DaysDuration >= 1;
    }
    }
    return false;
}

// All refusals come before the first change, so a false result leaves the records and the service
// as they were.
bool StoreServicesManager::RunService(StoreService* service, const RunServiceContext& context) {
    // Also turns away null, so the code below can use the service without checking.
    if (!CanRunService(service)) {
        return false;
    }
    if (!AcceptsContext(service, context)) {
        engine::Log::Error("StoreServicesManager: service " + service->ServiceID + " (" +
                           ToString(service->ServiceType) + ") refused the run: its kind or context does not fit");
        return false;
    }
    GameTimeManager* clock = nullptr;
    // An Instant run leaves no record and needs no dates, so it works without a clock.
    if (service->ServiceType != StoreServiceType::Instant) {
        clock = Clock("date the service");
        if (!clock) {
            return false;
        }
    }
    switch (service->ServiceType) {
    // Starts and stops within this one call. With no record it never counts as active, and it can
    // be run again straight away.
    case StoreServiceType::Instant:
        service->StartService();
        ServiceDidStarted.Raise(service);
        service->StopService();
        ServiceDidStopped.Raise(service);
        return true;
    case StoreServiceType::TimeBasedService: {
        const auto& hire = static_cast<const RunWorkerServiceContext&>(context);
        const GameTimeSpan start = clock->Now();
        // Whole days at the same time of day: three days hired on day 4 at noon end on day 7 at
        // noon.
        const GameTimeSpan end = Later(start, hire.DaysDuration, 0.0f);
        // Added first, so that StartService and the listeners already find the service active.
        _activeStoreServices.emplace_back(service->ServiceID, start, end);
        service->StartService();
        ServiceDidStarted.Raise(service);
        // The buyer's one save after the run writes the record with the payment.
        SaveRecords(false);
        return true;
    }
    case StoreServiceType::Permanent: {
        const GameTimeSpan start = clock->Now();
        // This authored length gives the end that GetServiceTimeLeft counts towards; it does not
        // stop the service.
        const GameTimeSpan length = service->TimeBasedServiceDuration;
        const GameTimeSpan end = Later(start, length.Day, length.DayTime);
        _activeStoreServices.emplace_back(service->ServiceID, start, end);
        service->StartService();
        ServiceDidStarted.Raise(service);
        SaveRecords(true);
        return true;
    }
    }
    return false;
}

// Zero can mean no record, no clock or no time left; IsServiceActive tells whether there is a
// record. A null service matches no record and takes the logged path at the end.
GameTimeSpan StoreServicesManager::GetServiceTimeLeft(StoreService* service) {
    const std::string id = service ? service->ServiceID : std::string();
    for (const ActiveStoreServiceDatabox& record : _activeStoreServices) {
        if (service && record.ServiceID == id) {
            GameTimeManager* clock = Clock("tell the time left");
            if (!clock) {
                return GameTimeSpan::Zero();
            }
            return GameTimeSpan::FromTimeSpan(record.End.AsTimeSpan() - clock->Now().AsTimeSpan());
        }
    }
    engine::Log::Error("Service is not active! Service ID: " + id);
    return GameTimeSpan::Zero();
}

// Linear search that returns null for an unknown id; Init and Update answer that by dropping the
// record.
StoreService* StoreServicesManager::GetByID(const std::string& id) {
    for (StoreService* service : Services) {
        if (service && service->ServiceID == id) {
            return service;
        }
    }
    return nullptr;
}

WorkerService* StoreServicesManager::GetProperWorkerService(WorkerNPC* npc, IWorkerBrain* workerBrain) {
    // The character was made for its own service; matching brain kinds would hand a second
    // service of the same job to the wrong candidate.
    if (npc) {
        if (WorkerService* own = npc->GetService()) {
            return own;
        }
    }
    if (!workerBrain) {
        return nullptr;
    }
    // The first match in list order wins, so the authored order decides between services of the
    // same job. Services without a provider are passed over.
    for (WorkerService* service : WorkerServices) {
        if (WorkerBrainProvider* provider = service->GetBrainProvider(); provider && provider->MakesBrainOf(workerBrain)) {
            return service;
        }
    }
    return nullptr;
}

// Ends a service before its time in the same order as Update: record, stop, event, save. Nothing
// happens for null or for a service that is not active.
void StoreServicesManager::ForceTerminateActiveService(StoreService* service) {
    if (!service) {
        return;
    }
    const auto it = std::find_if(_activeStoreServices.begin(), _activeStoreServices.end(),
                                 [service](const ActiveStoreServiceDatabox& r) { return r.ServiceID == service->ServiceID; });
    if (it == _activeStoreServices.end()) {
        return;
    }
    _activeStoreServices.erase(it);
    service->StopService();
    ServiceDidStopped.Raise(service);
    SaveRecords(false);
}

// False as well when no such service was authored, since IsServiceActive accepts null.
bool StoreServicesManager::IsFastMovingServiceActive() { return IsServiceActive(FastMovingStoreService); }

void StoreServicesManager::SaveRecords(bool force) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("StoreServicesManager: no DataSaver to save the active services");
        return;
    }
    // The save keeps the live lists out until the world is built; the change waits till then.
    if (!saver->IsWorldBuilt()) {
        pendingSave_ = true;
        return;
    }
    // The whole list is written each time, so one save also covers changes that were waiting.
    pendingSave_ = false;
    saver->SaveActiveStoreServices(_activeStoreServices, force);
}

} // namespace shopfloor
