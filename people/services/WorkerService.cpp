/*
 * Brings and dismisses the worker behind a service asset and works out what a hire of several days
 * costs. StartService takes the character the WorkerManager already has for this service, or has
 * one spawned, and sets it to work; StopService tells that same character that the service ended.
 * At night StartService does nothing and relies on StoreServicesManager to start it again in the
 * morning. The price methods only calculate and leave checking and taking the money to their
 * callers.
 */
#include "people/services/WorkerService.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/content/Registration.h"
#include "engine/content/Template.h"
#include "core/GameTimeManager.h"
#include "engine/core/Log.h"
#include "people/services/CashierWorkerService.h"
#include "people/services/CleanerWorkerService.h"
#include "people/services/MakerWorkerService.h"
#include "people/workers/WorkerBrainProvider.h"
#include "people/workers/WorkerManager.h"
#include "people/workers/WorkerNPC.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<WorkerService>("WorkerService")
                              .Base<StoreService>()
                              .Field("workerPrefab", &WorkerService::workerPrefab)
                              .Field("brainProvider", &WorkerService::brainProvider)
                              .Field("eachExtraDayDiscount", &WorkerService::eachExtraDayDiscount)
                              .Field("eachExtraDayPremiumCost", &WorkerService::eachExtraDayPremiumCost);
const auto cashier = engine::RegisterDataAsset<CashierWorkerService>("CashierWorkerService").Base<WorkerService>();
const auto cleaner = engine::RegisterDataAsset<CleanerWorkerService>("CleanerWorkerService")
                         .Base<WorkerService>()
                         .Field("MinCleaningTime", &CleanerWorkerService::MinCleaningTime)
                         .Field("MaxCleaningTime", &CleanerWorkerService::MaxCleaningTime)
                         .Field("SpeedUpCleaningPremiumPrice", &CleanerWorkerService::SpeedUpCleaningPremiumPrice);
const auto maker = engine::RegisterDataAsset<MakerWorkerService>("MakerWorkerService")
                       .Base<WorkerService>()
                       .Field("MinTime", &MakerWorkerService::MinTime)
                       .Field("MaxTime", &MakerWorkerService::MaxTime)
                       .Field("SpeedUpMakingPremiumPrice", &MakerWorkerService::SpeedUpMakingPremiumPrice);
} // namespace

// With nothing to refuse here, the manager's check for an active record alone decides whether a
// hire can run.
bool WorkerService::CanRun() { return true; }

void WorkerService::StartService() {
    engine::Log::Info("Try start worker service: " + ServiceID);
    // At night the worker comes with the next morning's restart.
    if (GameTimeManager* clock = GameTimeManager::Instance(); clock && clock->CurrentDayState() == DayStateType::Night) {
        return;
    }
    WorkerManager* workers = WorkerManager::Instance();
    if (!workers) {
        engine::Log::Error("WorkerService " + ServiceID + ": no WorkerManager to bring the worker");
        return;
    }
    // Usually the waiting candidate; a character going home is never taken again.
    WorkerNPC* worker = workers->GetWorkerOfService(this);
    if (!worker) {
        worker = workers->SpawnWorker(workerPrefab, brainProvider, this);
    }
    if (!worker) {
        engine::Log::Error("WorkerService " + ServiceID + ": no worker could be spawned");
        return;
    }
    // Called for a reused worker as well as a new one, so it runs again at each morning's restart.
    worker->StartWork();
}

void WorkerService::StopService() {
    WorkerManager* workers = WorkerManager::Instance();
    if (!workers) {
        return;
    }
    if (WorkerNPC* worker = workers->GetWorkerOfService(this)) {
        worker->OnServiceStop();
    }
}

void WorkerService::PlayUnlockSequence() {}

int WorkerService::GetPrice() { return Price; }

bool WorkerService::CanAfford() { return true; }

// An asset authored with another type is left out of the manager's services by DropUnfitServices.
bool WorkerService::SupportsServiceType(StoreServiceType type) const {
    return type == StoreServiceType::TimeBasedService;
}

int WorkerService::GetPrice(int daysCount, int& discount) const {
    // Zero and negative counts cost the same as one day.
    if (daysCount <= 1) {
        discount = 0;
        return Price;
    }
    // Longer hires are priced as MaxDays, so 10 days cost the same as 7.
    const int days = std::min(daysCount, MaxDays);
    // Wide for the product, then single precision step by step, as the prices players have paid
    // came out; this file is built without contracted multiply-adds to keep those roundings.
    const long long base = static_cast<long long>(days) * Price;
    // With Price 100, 3 days and a discount of 0.05, base is 300, the factor is 1 - 0.05 * 2 =
    // 0.9, the total is 270 and the discount comes out as 30.
    const float factor = 1.0f - eachExtraDayDiscount * static_cast<float>(days - 1);
    const float total = factor * static_cast<float>(base);
    // Half to even in the default rounding mode. An authored discount past 100% never makes a
    // hire pay the player.
    const float rounded = std::nearbyint(total);
    // NaN, infinity and totals of zero or less give a price of 0. The cap comes before the
    // conversion, because converting a float too large for the integer type is undefined.
    const long long result = std::isfinite(rounded) && rounded > 0.0f ? static_cast<long long>(std::min(rounded, 2.0e9f)) : 0LL;
    // Taken from the rounded price, so price and discount add up to the plain product unless a
    // limit cuts in.
    discount = static_cast<int>(std::clamp(base - result, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
    return static_cast<int>(std::min(result, static_cast<long long>(INT_MAX)));
}

int WorkerService::GetPremiumPrice(int daysCount) const {
    if (daysCount <= 1) {
        return 0;
    }
    // Only the days after the first cost premium: 3 days at 5 each make 10. The product is widened
    // first so that it cannot overflow an int.
    const long long cost = static_cast<long long>(eachExtraDayPremiumCost) * (daysCount - 1);
    return static_cast<int>(std::clamp(cost, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

engine::Template* WorkerService::GetWorkerPrefab() const { return workerPrefab; }

WorkerBrainProvider* WorkerService::GetBrainProvider() const { return brainProvider; }

std::string WorkerService::GetName() const { return NameKey; }

} // namespace shopfloor
