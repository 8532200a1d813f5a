#pragma once
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "services/nimbet/AdsInterfaces.h"
#include "services/nimbet/AdsNetworksSystem.h"

namespace nimbet {

// What the ads front asks of the library, in one table: by default the facade itself; a test
// may stand in a configured library with networks and metadata of its own.
struct NimbetAdsLibrary {
    std::function<bool()> initialized;
    std::function<bool(const std::string& key)> hasMetadataKey;
    // The metadata value's text, none when the key is absent.
    std::function<std::optional<std::string>(const std::string& key)> metadataValue;
    std::function<bool(const std::string& adType)> isAdTypeSupported;
    std::function<std::pair<int, std::string>(const std::string& adType)> nextAdNetworkForType;
    std::function<void(const std::string& adType, const std::string& network)> reportSuccess;
    std::function<void(const std::string& adType, const std::string& network)> reportFail;
    std::function<std::optional<std::vector<SupportedAdsNetwork>>(const std::string& adType)> supportedNetworks;

    // The table that reaches the facade.
    static NimbetAdsLibrary Facade();
};

// The in-house library's ads front. With a remote configuration it paces interstitials per
// placement, asks the mediation which network to try and tries up to ten per request; without
// one it hands requests to the fallback manager, keeping the time pacing of interstitials.
// Times are on the frame clock (seconds since the application started); nothing is saved.
class NimbetAdsManager {
public:
    static constexpr int MaxAttempts = 10;

    // Called by the library when its configuration download has ended, whatever the result.
    static void Initialize();
    static bool Initialized();

    // Registers the adapter class that serves a network name; the first registration stays.
    static void SetIdForAd(const std::string& id, std::type_index adapterClass);
    template <class Adapter>
    static void SetIdForAd(const std::string& id) {
        SetIdForAd(id, std::type_index(typeid(Adapter)));
    }

    static bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed, const std::string& location);
    static bool ShowDefaultInterstitial(AdCallback onCompleted, AdCallback onFailed, const std::string& location);
    static bool CanShowInterstitial(const std::string& location);
    // The placement's next interstitial waits a full delay from now (never, for a negative delay).
    static void ResetInterstitialTimer(const std::string& location);
    static float CalculateNextInterstitialTimeForLocation(const std::string& location);
    static float GetInterstitialDelay(const std::string& location);
    // -1 for a placement never asked about; else the seconds still to wait, at least 0.
    static float GetInterstitialTimeLeftToShow(const std::string& location);

    static bool HasInterstitial(const std::string& location);
    static bool HasRewardedVideo();
    static bool ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed);

    static IHasInterstitial* GetInterstitialNetworkByName(const std::string& networkName);
    static IHasRewardedVideo* GetRewardedNetworkByName(const std::string& networkName);

    static bool ShowBanner();
    static void HideBanner();

    // Back to the state at a fresh start of the application (the library table included).
    static void Reset();
    // The library the front asks from now on.
    static void UseLibrary(NimbetAdsLibrary library);
};

} // namespace nimbet
