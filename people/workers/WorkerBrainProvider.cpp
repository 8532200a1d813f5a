/*
 * Registers the brain providers as data assets and implements them as factories. Get builds the
 * brain that belongs to the provider, passing each authored delay through CheckedDelay first, and
 * MakesBrainOf uses the runtime type to tell whether an existing brain is of that kind.
 */
#include "people/workers/WorkerBrainProvider.h"

#include <cmath>
#include <string>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "people/workers/WorkerBrainCashier.h"
#include "people/workers/WorkerBrainCleaner.h"
#include "people/workers/WorkerBrainMaker.h"

namespace shopfloor {

namespace {
// Constants in one source file are initialised in order of definition, so the base is registered
// before the three providers that name it as their base.
const auto baseRegistration = engine::RegisterDataAsset<WorkerBrainProvider>("WorkerBrainProvider");
const auto cashierRegistration =
    engine::RegisterDataAsset<WorkerBrainProviderCashier>("WorkerBrainProviderCashier")
        .Base<WorkerBrainProvider>()
        .Field("_actionTickDelay", &WorkerBrainProviderCashier::_actionTickDelay)
        .Field("_collectPaymentActionDelay", &WorkerBrainProviderCashier::_collectPaymentActionDelay);
const auto cleanerRegistration = engine::RegisterDataAsset<WorkerBrainProviderCleaner>("WorkerBrainProviderCleaner")
                                     .Base<WorkerBrainProvider>()
                                     .Field("_actionTickDelay", &WorkerBrainProviderCleaner::_actionTickDelay);
const auto makerRegistration = engine::RegisterDataAsset<WorkerBrainProviderMaker>("WorkerBrainProviderMaker")
                                   .Base<WorkerBrainProvider>()
                                   .Field("_actionTickDelay", &WorkerBrainProviderMaker::_actionTickDelay);

// An authored delay that is negative, NaN or infinite would stall or spin the brain: the default
// takes its place, with a line naming the file.
float CheckedDelay(const WorkerBrainProvider& provider, const char* field, float value, float fallback) {
    // Zero passes as a valid delay. NaN and both infinities fail isfinite, and a value such as
    // -0.5 fails the range test, so an action tick of -0.5 becomes 0.1.
    if (std::isfinite(value) && value >= 0.0f) {
        return value;
    }
    engine::Log::Error("WorkerBrainProvider " + provider.AssetPath() + ": " + field + " " + std::to_string(value) +
                       " is no delay; using " + std::to_string(fallback));
    return fallback;
}
} // namespace

// The caller owns the new brain. The asset's fields are left as authored, so a bad delay is
// replaced and logged again for each brain made.
std::unique_ptr<IWorkerBrain> WorkerBrainProviderCashier::Get(WorkerNPC* npc, shopfloor::WorkerService* workerService) {
    return std::make_unique<WorkerBrainCashier>(npc, workerService,
                                                CheckedDelay(*this, "_actionTickDelay", _actionTickDelay, 0.1f),
                                                CheckedDelay(*this, "_collectPaymentActionDelay",
                                                             _collectPaymentActionDelay, 2.0f));
}

// A null brain gives false, because dynamic_cast of a null pointer yields null; a class derived
// from the cashier's brain gives true.
bool WorkerBrainProviderCashier::MakesBrainOf(const IWorkerBrain* brain) const {
    return dynamic_cast<const WorkerBrainCashier*>(brain) != nullptr;
}

std::unique_ptr<IWorkerBrain> WorkerBrainProviderCleaner::Get(WorkerNPC* npc, shopfloor::WorkerService* workerService) {
    return std::make_unique<WorkerBrainCleaner>(npc, workerService,
                                                CheckedDelay(*this, "_actionTickDelay", _actionTickDelay, 0.1f));
}

// Needs IWorkerBrain to stay polymorphic, as the answer comes from the object's runtime type.
bool WorkerBrainProviderCleaner::MakesBrainOf(const IWorkerBrain* brain) const {
    return dynamic_cast<const WorkerBrainCleaner*>(brain) != nullptr;
}

// The fallback of 0.1 equals the field's default in the header; change both together.
std::unique_ptr<IWorkerBrain> WorkerBrainProviderMaker::Get(WorkerNPC* npc, shopfloor::WorkerService* workerService) {
    return std::make_unique<WorkerBrainMaker>(npc, workerService,
                                              CheckedDelay(*this, "_actionTickDelay", _actionTickDelay, 0.1f));
}

bool WorkerBrainProviderMaker::MakesBrainOf(const IWorkerBrain* brain) const {
    return dynamic_cast<const WorkerBrainMaker*>(brain) != nullptr;
}

} // namespace shopfloor
