/*
 * Holds one attribution record per API key in a process-wide map. GetInstance makes a missing
 * record, while Find only looks, so a check for a key does not create it.
 */
#include "services/outside/AttributionService.h"

#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace shopfloor::services {

namespace {
std::map<std::string, std::unique_ptr<AttributionInstance>>& Instances() {
    static std::map<std::string, std::unique_ptr<AttributionInstance>> instances;
    return instances;
}
} // namespace

void AttributionInstance::Connect() {
    // Counts repeated calls too; the log line shows the opt-in state at this moment.
    ++connects;
    engine::Log::Info(std::string("Attribution: connected, ") + (optedIn ? "opted in" : "opted out"));
}

AttributionInstance* AttributionService::GetInstance(const std::string& apiKey) {
    auto& slot = Instances()[apiKey];
    if (!slot) {
        slot = std::make_unique<AttributionInstance>();
    }
    return slot.get();
}

AttributionInstance* AttributionService::Find(const std::string& apiKey) {
    auto it = Instances().find(apiKey);
    return it == Instances().end() ? nullptr : it->second.get();
}

// The map owns the instances, so pointers obtained earlier must be fetched again after this.
void AttributionService::Reset() { Instances().clear(); }

} // namespace shopfloor::services
