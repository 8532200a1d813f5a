/*
 * Decides whether an ad may be shown now and which network adapter shows it. A request passes the
 * library's ad type check, then, for interstitials, the placement's timer, then a loop that takes
 * a network name from the mediation, finds the adapter registered for it and reports the outcome
 * back. Until Initialize has found the library ready, requests go to AdsManager instead. What the
 * methods share sits in one State: the library table, the adapters taken at Initialize, the name
 * registrations and the next allowed times. A refusal decided here calls onFailed and returns
 * false.
 */
#include "services/nimbet/NimbetAdsManager.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "engine/core/Time.h"
#include "services/nimbet/AdsManager.h"
#include "services/nimbet/Logger.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetSettings.h"
#include "services/nimbet/WholeNumber.h"

namespace nimbet {

namespace {
struct State {
    NimbetAdsLibrary library = NimbetAdsLibrary::Facade();
    AdsManagerCachedComponentsBundle cachedComponents;
    std::map<std::string, std::type_index> idMap;
    bool initialized = false;
    // Frame-clock second from which each placement may show. No entry means it was never asked
    // about; a negative value means it may not show.
    std::map<std::string, float> nextInterstitialsTimesMap;
};
// Built on the first call, so a registration made during static initialization already finds it
// constructed.
State& S() {
    static State state;
    return state;
}

const NimbetAdsLibrary& Lib() { return S().library; }

// The pacing value of a metadata key: none when it is absent or not a whole number (logged), so
// that a broken value falls back to the next key or the default instead of switching pacing off.
std::optional<int> PacingValue(const std::string& key) {
    if (!Lib().hasMetadataKey(key)) {
        return std::nullopt;
    }
    const std::optional<std::string> text = Lib().metadataValue(key);
    const std::optional<int> value = text ? ParseWholeNumber<int>(*text) : std::nullopt;
    if (!value) {
        Logger::Error("Metadata " + key + " is not a whole number: '" + text.value_or("") + "', using the default");
    }
    return value;
}

float FrameClock() { return static_cast<float>(engine::Time::time); }

// to_chars writes no terminating zero, so the string is cut at the returned end pointer.
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The template must contain "{0}": without it find gives npos and replace throws.
std::string LocationDelayKey(const std::string& location) {
    std::string key = NimbetSettings::InterstitialDelayKeyLocationTemplate;
    return key.replace(key.find("{0}"), 3, location);
}

// The first adapter of the list whose class was registered for the name.
template <class T>
T* NetworkByName(const std::vector<T*>& networks, const std::string& networkName) {
    // Two steps: name to registered class, then class to adapter. typeid looks at the object's own
    // class, so an adapter derived from the registered class does not match. An unregistered name
    // gives null, which the show loops count as a failed attempt.
    auto it = S().idMap.find(networkName);
    if (it == S().idMap.end()) {
        return nullptr;
    }
    for (T* network : networks) {
        if (std::type_index(typeid(*network)) == it->second) {
            return network;
        }
    }
    return nullptr;
}

void Fail(const AdCallback& onFailed) {
    if (onFailed) {
        onFailed();
    }
}

// Call only after CanShowInterstitial, which makes sure the placement has an entry; operator[]
// would otherwise add one with time 0.
void LogNotReady(const std::string& location) {
    Logger::Info("Interstitial " + location + " is not ready! " +
                 FloatText(S().nextInterstitialsTimesMap[location] - FrameClock()) + "s to display ad");
}
} // namespace

void NimbetAdsManager::Initialize() {
    // The fallback is started first and on every call, so it is there even when the library turns
    // out not to be ready. In that case initialized stays false and a later call can still
    // complete the start.
    AdsManager::Initialize();
    State& s = S();
    if (s.initialized) {
        return;
    }
    if (!Lib().initialized()) {
        Logger::Error("nimbet plugin is not initialized! Call Nimbet.Initialize first.");
        return;
    }
    s.cachedComponents = AdsManager::GetCachedComponentsBundle();
    s.initialized = true;
    Logger::Info("NimbetAdsManagers successfully initialized");
}

bool NimbetAdsManager::Initialized() { return S().initialized; }

void NimbetAdsManager::SetIdForAd(const std::string& id, std::type_index adapterClass) {
    if (S().idMap.count(id)) {
        Logger::Error(id + " is already set!");
        return;
    }
    // emplace because type_index has no default constructor, which operator[] would need.
    S().idMap.emplace(id, adapterClass);
}

// The placement's own key wins over the general one, and the default comes last. With 45 for the
// placement and 30 in general the result is 45; if the placement's text were "abc", it would be
// 30.
float NimbetAdsManager::GetInterstitialDelay(const std::string& location) {
    if (const std::optional<int> delay = PacingValue(LocationDelayKey(location))) {
        return static_cast<float>(*delay);
    }
    if (const std::optional<int> delay = PacingValue(NimbetSettings::InterstitialDelayKey)) {
        return static_cast<float>(*delay);
    }
    return NimbetSettings::DefaultInterstitialDelay;
}

// A delay of 30 at second 100 gives 130, a delay of 0 allows the next one at once, and a negative
// delay gives the -1 that CanShowInterstitial refuses.
float NimbetAdsManager::CalculateNextInterstitialTimeForLocation(const std::string& location) {
    const float delay = GetInterstitialDelay(location);
    return delay < 0.0f ? -1.0f : FrameClock() + delay;
}

// The first question about a placement also stores its first time, and later metadata changes do
// not touch that entry until the timer is reset. With a first-boot value of 20, a placement first
// asked about at second 50 may show immediately; one first asked about at second 5 waits until
// second 20. A negative delay or a negative first-boot value blocks it.
bool NimbetAdsManager::CanShowInterstitial(const std::string& location) {
    auto& times = S().nextInterstitialsTimesMap;
    auto it = times.find(location);
    if (it == times.end()) {
        // The first-boot value is a time since the start, not a wait from the first request.
        const float first =
            GetInterstitialDelay(location) < 0.0f
                ? -1.0f
                : static_cast<float>(PacingValue(NimbetSettings::InterstitialFirstBootKey)
                                         .value_or(static_cast<int>(NimbetSettings::DefaultInterstitialDelay)));
        it = times.emplace(location, first).first;
    }
    return it->second >= 0.0f && FrameClock() >= it->second;
}

void NimbetAdsManager::ResetInterstitialTimer(const std::string& location) {
    S().nextInterstitialsTimesMap[location] = CalculateNextInterstitialTimeForLocation(location);
}

float NimbetAdsManager::GetInterstitialTimeLeftToShow(const std::string& location) {
    auto& times = S().nextInterstitialsTimesMap;
    auto it = times.find(location);
    if (it == times.end()) {
        return -1.0f;
    }
    // A blocked placement, stored as -1, also yields 0 here, so 0 alone does not mean that showing
    // is allowed; CanShowInterstitial answers that.
    return std::max(it->second - FrameClock(), 0.0f);
}

bool NimbetAdsManager::ShowInterstitial(AdCallback onCompleted, AdCallback onFailed, const std::string& location) {
    if (!S().initialized) {
        // Before the library is up every request is paced as the one placement the fallback knows.
        Logger::Info("NimbetAdsManager is not initialized!");
        return ShowDefaultInterstitial(std::move(onCompleted), std::move(onFailed), "gameover");
    }
    const std::string type = NimbetSettings::InterstitialAdTypeString;
    // Checked before the timer, so a request for an unsupported type leaves no pacing entry
    // behind.
    if (!Lib().isAdTypeSupported(type)) {
        Logger::Error("interstitial is not enabled for this application!");
        Fail(onFailed);
        return false;
    }
    if (!CanShowInterstitial(location)) {
        LogNotReady(location);
        Fail(onFailed);
        return false;
    }
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const std::string name = Lib().nextAdNetworkForType(type).second;
        IHasInterstitial* network = GetInterstitialNetworkByName(name);
        // The callbacks are copied, not moved, because a refusal here leaves them needed for the
        // next attempt.
        if (network && network->ShowInterstitial(onCompleted, onFailed)) {
            Lib().reportSuccess(type, name);
            // Only a successful show restarts the wait; after ten failed attempts the placement
            // may be tried again at once.
            ResetInterstitialTimer(location);
            return true;
        }
        // A missing adapter is reported like a refusal, so the mediation hears of every failed
        // attempt before it is asked for the next name.
        Lib().reportFail(type, name);
        Logger::Error("Cant show " + name);
    }
    Fail(onFailed);
    return false;
}

bool NimbetAdsManager::ShowDefaultInterstitial(AdCallback onCompleted, AdCallback onFailed, const std::string& location) {
    if (!CanShowInterstitial(location)) {
        Fail(onFailed);
        return false;
    }
    // The timer restarts even when the fallback then cannot show.
    S().nextInterstitialsTimesMap[location] = CalculateNextInterstitialTimeForLocation(location);
    if (!AdsManager::Initialized()) {
        // The fallback refuses without a word before it has started; the caller still hears no.
        AdsManager::ShowInterstitial(nullptr, nullptr);
        Fail(onFailed);
        return false;
    }
    return AdsManager::ShowInterstitial(std::move(onCompleted), std::move(onFailed));
}

// Works like ShowInterstitial but without any timer, both through the mediation and through the
// fallback.
bool NimbetAdsManager::ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed) {
    if (!S().initialized) {
        Logger::Info("NimbetManager is not initialized!");
        if (!AdsManager::Initialized()) {
            // A refused request always says so, or the game would wait for it forever.
            AdsManager::ShowRewardedVideo(nullptr, nullptr);
            Fail(onFailed);
            return false;
        }
        return AdsManager::ShowRewardedVideo(std::move(onCompleted), std::move(onFailed));
    }
    const std::string type = NimbetSettings::RewardedAdTypeString;
    if (!Lib().isAdTypeSupported(type)) {
        Logger::Error(type + " is not enabled for this application!");
        Fail(onFailed);
        return false;
    }
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const std::string name = Lib().nextAdNetworkForType(type).second;
        IHasRewardedVideo* network = GetRewardedNetworkByName(name);
        if (network && network->ShowRewardedVideo(onCompleted, onFailed)) {
            Lib().reportSuccess(type, name);
            return true;
        }
        Lib().reportFail(type, name);
        Logger::Error("Cant show " + name + ", implementation found: " + (network ? "True" : "False"));
    }
    Fail(onFailed);
    return false;
}

// Looks through all supported networks instead of asking the mediation for its next pick, and
// reports nothing to it. Before initialization the fallback answers alone, without pacing.
bool NimbetAdsManager::HasInterstitial(const std::string& location) {
    if (!S().initialized) {
        return AdsManager::HasInterstitial();
    }
    if (!CanShowInterstitial(location)) {
        LogNotReady(location);
        return false;
    }
    const auto networks = Lib().supportedNetworks(NimbetSettings::InterstitialAdTypeString);
    // No list counts as an empty one and ends in false. value_or returns its own vector, which
    // lives as long as the loop.
    for (const SupportedAdsNetwork& n : networks.value_or(std::vector<SupportedAdsNetwork>{})) {
        IHasInterstitial* network = GetInterstitialNetworkByName(n.NetworkName);
        if (network && network->HasInterstitial()) {
            return true;
        }
    }
    return false;
}

bool NimbetAdsManager::HasRewardedVideo() {
    if (!S().initialized) {
        return AdsManager::HasRewardedVideo();
    }
    const auto networks = Lib().supportedNetworks(NimbetSettings::RewardedAdTypeString);
    for (const SupportedAdsNetwork& n : networks.value_or(std::vector<SupportedAdsNetwork>{})) {
        IHasRewardedVideo* network = GetRewardedNetworkByName(n.NetworkName);
        if (network && network->HasRewardedVideo()) {
            return true;
        }
    }
    return false;
}

IHasInterstitial* NimbetAdsManager::GetInterstitialNetworkByName(const std::string& networkName) {
    return NetworkByName(S().cachedComponents.InterstitialsNetworks, networkName);
}

IHasRewardedVideo* NimbetAdsManager::GetRewardedNetworkByName(const std::string& networkName) {
    return NetworkByName(S().cachedComponents.RewardedVideos, networkName);
}

// Banners take no part in the mediation or the pacing: both calls go straight to the fallback,
// initialized or not.
bool NimbetAdsManager::ShowBanner() { return AdsManager::ShowBanner(); }
void NimbetAdsManager::HideBanner() { AdsManager::HideBanner(); }

// Drops the adapter registrations too, so SetIdForAd has to run again. A table set with UseLibrary
// is also replaced by the facade, so call UseLibrary after Reset.
void NimbetAdsManager::Reset() { S() = State{}; }

// Swaps the table only; registrations, stored times and the initialized flag stay as they are.
void NimbetAdsManager::UseLibrary(NimbetAdsLibrary library) { S().library = std::move(library); }

NimbetAdsLibrary NimbetAdsLibrary::Facade() {
    // The entries follow the member order of NimbetAdsLibrary. Several share a signature, such as
    // reportSuccess and reportFail, so swapping those would still compile. Each lambda reads
    // Nimbet when called, so the table may be built before the library has started.
    return {
        [] { return Nimbet::Initialized; },
        [](const std::string& key) { return Nimbet::HasMetadataKey(key); },
        [](const std::string& key) { return Nimbet::GetMetadataValueRaw(key); },
        [](const std::string& type) { return Nimbet::IsAdTypeSupported(type); },
        [](const std::string& type) { return Nimbet::NextAdNetworkForType(type); },
        [](const std::string& type, const std::string& network) { Nimbet::ReportAdNetworkSuccess(type, network); },
        [](const std::string& type, const std::string& network) { Nimbet::ReportAdNetworkFail(type, network); },
        [](const std::string& type) { return Nimbet::GetSupportedAdsNetworksForType(type); },
    };
}

} // namespace nimbet
