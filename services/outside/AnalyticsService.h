#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace shopfloor::services {

// The analytics service as this build has it: there is no network to send to, so it keeps the
// events the game sent, in order, and writes each to the log; tests and runs read them here.
// Events sent before Initialize are lost, as with the real service.
class AnalyticsService {
public:
    enum class EventKind { Design, ProgressionStart };
    struct SentEvent {
        EventKind kind;
        std::string name;
    };

    static void Initialize();
    static bool IsInitialized();
    static void NewDesignEvent(std::string_view name);
    static void NewProgressionStartEvent(std::string_view name);
    // The player's consent: while off, events are dropped (and logged as dropped). On at start.
    static void SetEnabledEventSubmission(bool enabled);
    static bool IsEventSubmissionEnabled();

    static const std::vector<SentEvent>& SentEvents();
    // The names of the design events sent, in order.
    static std::vector<std::string> DesignEventNames();
    // Back to a fresh start of the application.
    static void Reset();
};

} // namespace shopfloor::services
