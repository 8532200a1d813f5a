#pragma once
#include <memory>

#include "engine/content/DataAsset.h"
#include "people/workers/IWorkerBrain.h"

namespace shopfloor {

class WorkerNPC;
class WorkerService;

// Authored on a worker service: makes the brain of each character spawned for it.
class WorkerBrainProvider : public engine::DataAsset {
public:
    virtual std::unique_ptr<IWorkerBrain> Get(WorkerNPC* npc, shopfloor::WorkerService* workerService) = 0;
    // The brain is of the kind this provider makes (or derives from it).
    virtual bool MakesBrainOf(const IWorkerBrain* brain) const = 0;
};

class WorkerBrainProviderCashier : public WorkerBrainProvider {
public:
    float _actionTickDelay = 0.1f;
    float _collectPaymentActionDelay = 2.0f;

    std::unique_ptr<IWorkerBrain> Get(WorkerNPC* npc, shopfloor::WorkerService* workerService) override;
    bool MakesBrainOf(const IWorkerBrain* brain) const override;
};

class WorkerBrainProviderCleaner : public WorkerBrainProvider {
public:
    float _actionTickDelay = 0.1f;

    std::unique_ptr<IWorkerBrain> Get(WorkerNPC* npc, shopfloor::WorkerService* workerService) override;
    bool MakesBrainOf(const IWorkerBrain* brain) const override;
};

class WorkerBrainProviderMaker : public WorkerBrainProvider {
public:
    float _actionTickDelay = 0.1f;

    std::unique_ptr<IWorkerBrain> Get(WorkerNPC* npc, shopfloor::WorkerService* workerService) override;
    bool MakesBrainOf(const IWorkerBrain* brain) const override;
};

} // namespace shopfloor
