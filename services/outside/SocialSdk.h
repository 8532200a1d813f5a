#pragma once
#include <functional>

namespace shopfloor::services {

// The social network's app SDK as this build has it: its initialisation completes a frame after
// it was asked for; app activations and the privacy switches are kept for tests to read.
class SocialSdk {
public:
    static bool IsInitialized();
    // onInitComplete runs once the SDK has initialised, on a later frame.
    static void Init(std::function<void()> onInitComplete);
    static void ActivateApp();
    static int ActivatedApps();

    static void SetLimitEventUsage(bool limit);
    static bool LimitEventUsage();
    static void SetAdvertiserTrackingEnabled(bool enabled);
    static bool AdvertiserTrackingEnabled();
    static void SetAutoLogAppEventsEnabled(bool enabled);
    static bool AutoLogAppEventsEnabled();

    // Back to a fresh start of the application.
    static void Reset();
};

} // namespace shopfloor::services
