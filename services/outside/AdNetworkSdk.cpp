/*
 * Simulates ad networks inside the process, with one instance per name and one outcome and answer
 * delay shared by them all. Start, Load and Show queue their answers through LaterFrames, and a
 * unit becomes ready only when a Load answer finds its network initialized. The answers to Load
 * and Show read the outcome when they run, so a change made while they wait still affects them.
 */
#include "services/outside/AdNetworkSdk.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "services/outside/LaterFrames.h"

namespace shopfloor::services {

namespace {
struct Settings {
    AdOutcome outcome = AdOutcome::Shown;
    int frames = 1;
};
Settings& Host() {
    static Settings settings;
    return settings;
}
std::map<std::string, std::unique_ptr<AdNetworkSdk>>& Networks() {
    static std::map<std::string, std::unique_ptr<AdNetworkSdk>> networks;
    return networks;
}
} // namespace

void AdNetworkSdk::SetOutcome(AdOutcome outcome) { Host().outcome = outcome; }
AdOutcome AdNetworkSdk::Outcome() { return Host().outcome; }
void AdNetworkSdk::SetAnswerFrames(int frames) { Host().frames = std::max(frames, 1); }
int AdNetworkSdk::AnswerFrames() { return Host().frames; }

AdNetworkSdk& AdNetworkSdk::Get(const std::string& network) {
    auto& slot = Networks()[network];
    if (!slot) {
        slot = std::make_unique<AdNetworkSdk>();
        slot->name_ = network;
    }
    return *slot;
}

// References obtained from Get must not be used after this. Answers already queued still run, and
// their lookup by name makes a new instance for them to act on.
void AdNetworkSdk::Reset() {
    Host() = Settings{};
    Networks().clear();
}

void AdNetworkSdk::Start(Done onInitialized) {
    LaterFrames::Call(AnswerFrames(), [network = name_, onInitialized = std::move(onInitialized)] {
        Get(network).initialized = true;
        if (onInitialized) {
            onInitialized();
        }
    });
}

void AdNetworkSdk::Load(const std::string& unit, Done onLoaded, Failure onFailed) {
    ++loads;
    LaterFrames::Call(AnswerFrames(), [network = name_, unit, onLoaded = std::move(onLoaded),
                                       onFailed = std::move(onFailed)] {
        // Checked when the answer runs, not at the call. With an unchanged delay, Load directly
        // after Start can succeed, because answers due in the same frame run in the order they
        // were queued.
        if (!Get(network).initialized || Outcome() == AdOutcome::NoneAvailable) {
            if (onFailed) {
                onFailed(Get(network).initialized ? "No fill" : "The network is not initialized");
            }
            return;
        }
        Get(network).ready_[unit] = true;
        if (onLoaded) {
            onLoaded();
        }
    });
}

bool AdNetworkSdk::IsReady(const std::string& unit) const {
    auto it = ready_.find(unit);
    return it != ready_.end() && it->second;
}

void AdNetworkSdk::Show(const std::string& unit, Ended onEnded, Failure onFailed) {
    const bool loaded = IsReady(unit);
    // One load pays for one showing. The flag is cleared at once, after its value was saved in
    // loaded, so a second Show without a new Load ends in onFailed.
    ready_[unit] = false;
    // Records the request even when nothing was loaded, whereas showing turns true only for a
    // loaded unit.
    shows.push_back(unit);
    showing = loaded;
    LaterFrames::Call(AnswerFrames(), [network = name_, loaded, onEnded = std::move(onEnded),
                                       onFailed = std::move(onFailed)] {
        Get(network).showing = false;
        // An advert loaded while the outcome was Shown still fails if the outcome is Failed or
        // NoneAvailable by now.
        if (loaded && (Outcome() == AdOutcome::Shown || Outcome() == AdOutcome::Skipped)) {
            if (onEnded) {
                onEnded(Outcome() == AdOutcome::Skipped);
            }
        } else if (onFailed) {
            onFailed(loaded ? "The advert failed while it played" : "No advert loaded");
        }
    });
}

} // namespace shopfloor::services
