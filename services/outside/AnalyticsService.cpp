/*
 * Stores accepted events in memory and logs each attempt, accepted or not. Both event methods pass
 * through Send, which first checks that the service has started and then that submission is on.
 * Events refused by either check are not kept for later. All state is one process-wide record,
 * which Reset replaces.
 */
#include "services/outside/AnalyticsService.h"

#include "engine/core/Log.h"

namespace shopfloor::services {

namespace {
struct State {
    bool initialized = false;
    // Independent of the start: consent can be set before Initialize, which leaves it unchanged.
    bool submission = true;
    std::vector<AnalyticsService::SentEvent> sent;
};
State& S() {
    static State state;
    return state;
}

void Send(AnalyticsService::EventKind kind, std::string_view name, std::string_view what) {
    if (!S().initialized) {
        // As the real SDK: what it is given before it started is lost.
        engine::Log::Warning("Analytics: " + std::string(what) + " lost, the service has not started: " + std::string(name));
        return;
    }
    // Tested second, so an event sent before the start with submission off is logged as lost, not
    // as dropped.
    if (!S().submission) {
        engine::Log::Info("Analytics: " + std::string(what) + " dropped, submission is off: " + std::string(name));
        return;
    }
    S().sent.push_back({kind, std::string(name)});
    engine::Log::Info("Analytics: " + std::string(what) + " " + std::string(name));
}
} // namespace

void AnalyticsService::Initialize() { S().initialized = true; }
bool AnalyticsService::IsInitialized() { return S().initialized; }

void AnalyticsService::NewDesignEvent(std::string_view name) { Send(EventKind::Design, name, "design event"); }
void AnalyticsService::NewProgressionStartEvent(std::string_view name) {
    Send(EventKind::ProgressionStart, name, "progression start");
}

void AnalyticsService::SetEnabledEventSubmission(bool enabled) { S().submission = enabled; }
bool AnalyticsService::IsEventSubmissionEnabled() { return S().submission; }

// Refers to the live list: later events appear in it and Reset empties it, so copy it to keep a
// snapshot.
const std::vector<AnalyticsService::SentEvent>& AnalyticsService::SentEvents() { return S().sent; }

std::vector<std::string> AnalyticsService::DesignEventNames() {
    std::vector<std::string> names;
    for (const SentEvent& e : S().sent) {
        if (e.kind == EventKind::Design) {
            names.push_back(e.name);
        }
    }
    return names;
}

void AnalyticsService::Reset() { S() = State{}; }

} // namespace shopfloor::services
