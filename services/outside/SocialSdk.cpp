/*
 * Keeps the flags and the activation count the game sets in one process-wide state, which the
 * getters read back. Only Init is delayed, by one frame through LaterFrames; the setters and
 * ActivateApp take effect at once and do not check whether Init has finished.
 */
#include "services/outside/SocialSdk.h"

#include "services/outside/LaterFrames.h"

namespace shopfloor::services {

namespace {
struct State {
    bool initialized = false;
    int activations = 0;
    bool limitEventUsage = false;
    bool advertiserTracking = false;
    bool autoLog = false;
};
State& S() {
    static State state;
    return state;
}
} // namespace

bool SocialSdk::IsInitialized() { return S().initialized; }

void SocialSdk::Init(std::function<void()> onInitComplete) {
    LaterFrames::Call(1, [onInitComplete = std::move(onInitComplete)] {
        // Set before the callback, so IsInitialized is already true inside it. A null callback
        // still completes the start.
        S().initialized = true;
        if (onInitComplete) {
            onInitComplete();
        }
    });
}

void SocialSdk::ActivateApp() { ++S().activations; }
int SocialSdk::ActivatedApps() { return S().activations; }

void SocialSdk::SetLimitEventUsage(bool limit) { S().limitEventUsage = limit; }
bool SocialSdk::LimitEventUsage() { return S().limitEventUsage; }
void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) { S().advertiserTracking = enabled; }
bool SocialSdk::AdvertiserTrackingEnabled() { return S().advertiserTracking; }
void SocialSdk::SetAutoLogAppEventsEnabled(bool enabled) { S().autoLog = enabled; }
bool SocialSdk::AutoLogAppEventsEnabled() { return S().autoLog; }

void SocialSdk::Reset() { S() = State{}; }

} // namespace shopfloor::services
