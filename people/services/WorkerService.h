#pragma once
#include <string>

#include "people/services/StoreService.h"

namespace engine {
class Template;
}

namespace shopfloor {

class WorkerBrainProvider;

// The services that hire a worker for a number of days; the brain provider decides the job.
class WorkerService : public StoreService {
public:
    static constexpr int MinDays = 1;
    static constexpr int MaxDays = 7;

    engine::Template* workerPrefab = nullptr;
    WorkerBrainProvider* brainProvider = nullptr;
    float eachExtraDayDiscount = 0.05f;
    int eachExtraDayPremiumCost = 5;

    bool CanRun() override;
    void StartService() override;
    void StopService() override;
    void PlayUnlockSequence() override;
    int GetPrice() override;
    // The hiring screen checks the money for the chosen days.
    bool CanAfford() override;
    bool SupportsServiceType(StoreServiceType type) const override;

    // The price of daysCount days, single precision, rounded half to even; discount is what the
    // extra days take off the plain product.
    int GetPrice(int daysCount, int& discount) const;
    // The premium part of a hire: 0 for one day and below.
    int GetPremiumPrice(int daysCount) const;
    engine::Template* GetWorkerPrefab() const;
    WorkerBrainProvider* GetBrainProvider() const;
    std::string GetName() const;
};

} // namespace shopfloor
