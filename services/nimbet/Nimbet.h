#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace nimbet {

// One ad network of an ad type in the remote configuration.
struct SupportedAdsNetwork {
    int NetworkId = 0;
    std::string NetworkName;
};

// The maker's in-house service library, reached through this one static facade. The game starts
// it once consent is settled; it gets the remote configuration, starts its ads front and reports
// whether the configuration could be used. This build has no remote configuration to fetch, so
// the library always runs its default behaviour: no metadata, no mediation, the fallback ads.
class Nimbet {
public:
    static inline bool Initialized = false;
    static inline bool DebugMode = false;
    // Set by the game before Initialize: the player is not an adult.
    static inline bool IsAgeRestrictedUser = false;

    // Raised once per Initialize: true when a configuration was parsed.
    static inline engine::Event<bool> OnInitializationCompleted;
    static inline engine::Event<> OnContentDownloaded;
    static inline engine::Event<> OnCrossPromoReady;

    // Ends on a later frame: the ads front is started and OnInitializationCompleted raised.
    static void Initialize(const std::string& appKey, bool debugMode);
    // The configuration's application key; empty without a configuration.
    static std::string AppKey();

    // Remote metadata: without a configuration every key is absent.
    static bool HasMetadataKey(const std::string& key);
    static std::optional<std::string> GetMetadataValueRaw(const std::string& key);
    // The value as a whole number, or defaultValue when it is absent or does not convert (logged).
    static int GetMetadataValue(const std::string& key, int defaultValue);

    // Ads mediation, answered only after a successful configuration.
    static bool IsAdTypeSupported(const std::string& adTypeName);
    static bool IsAdNetworkSupported(const std::string& networkName);
    // (-1, "") when no network can be picked.
    static std::pair<int, std::string> NextAdNetworkForType(const std::string& adTypeName);
    static void ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName);
    static void ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName);
    static std::optional<std::vector<SupportedAdsNetwork>> GetSupportedAdsNetworksForType(const std::string& adTypeName);

    static void SetIsAgeRestrictedUser(bool value) { IsAgeRestrictedUser = value; }
    static bool& EnableInfoLogs();
    static bool& EnableErrorLogs();

    // Back to the state at a fresh start of the application.
    static void Reset();

private:
    static void OnDownloadConfigCompleted(bool success);
};

} // namespace nimbet
