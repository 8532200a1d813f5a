#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "services/nimbet/AdsNetworksSystem.h"
#include "services/nimbet/config/Configuration.h"
#include "services/nimbet/content/ContentAsset.h"

namespace nimbet::CrossPromo {
class CrossPromoData;
}

namespace nimbet {

class NimbetDataDownloader;
class NimbetRoutineRunner;

// The maker's in-house service library, reached through this one static facade. The game starts
// it once consent is settled; it downloads the remote configuration (or takes the last good one
// stored on the device), builds the mediation, the content cache and the cross-promotion from it,
// starts its ads front and reports whether the configuration could be used. Without one the
// library runs its default behaviour: no metadata, no mediation, the fallback ads.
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

    // How the privacy notice opens its address; the engine has no browser, so by default the
    // address is only logged.
    static inline std::function<void(const std::string&)> openUrl;

    // Ends on a later frame: the ads front is started and OnInitializationCompleted raised. With
    // debugMode the text is the configuration's address itself. Once per run: a second call is
    // logged and ignored.
    static void Initialize(const std::string& appKey, bool debugMode);
    // The configuration's application key; empty without a configuration.
    static std::string AppKey();

    // Remote metadata: without a configuration every key is absent. Keys compare exactly.
    static bool HasMetadataKey(const std::string& key);
    static std::optional<std::string> GetMetadataValueRaw(const std::string& key);
    // The value as a whole number, or defaultValue when it is absent or does not convert (logged).
    static int GetMetadataValue(const std::string& key, int defaultValue);
    // Replaces the first entry with that key, or appends one; nothing without metadata.
    static void SetMetadataValue(const std::string& key, const std::string& value);

    // Ads mediation, answered only after a successful configuration.
    static std::vector<SupportedAdsType> SupportedAdsTypes();
    static std::vector<SupportedAdsNetwork> SupportedAdsNetworks();
    static bool IsAdTypeSupported(const std::string& adTypeName);
    static bool IsAdNetworkSupported(const std::string& networkName);
    // (-1, "") when no network can be picked.
    static std::pair<int, std::string> NextAdNetworkForType(const std::string& adTypeName);
    static std::pair<int, std::string> NextAdNetworkForType(int adTypeId);
    static void ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName);
    static void ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName);
    static std::optional<std::vector<SupportedAdsNetwork>> GetSupportedAdsNetworksForType(const std::string& adTypeName);

    // Content and cross-promotion.
    static bool IsContentManagerReady();
    static bool GetAsset(const std::string& id, Content::ContentAsset& asset);
    // The test server's address of a content file in debug mode, the content-delivery one otherwise.
    static std::string GetUrlFromFilePath(const std::string& filePath);
    static bool CrossPromoInitialized();
    // The current promotion, not counted as shown (the data's RegisterShown does that when the
    // game shows it); null, logged, before a successful configuration.
    static std::shared_ptr<CrossPromo::CrossPromoData> GetPromoData();
    static void CrossPromoAdClicked(const std::shared_ptr<CrossPromo::CrossPromoData>& data);

    static void SetIsAgeRestrictedUser(bool value) { IsAgeRestrictedUser = value; }
    static bool& EnableInfoLogs();
    static bool& EnableErrorLogs();

    // The library's downloader, and its routine runner, each on a persistent object made on first use.
    static NimbetDataDownloader& DataDownloader();
    static NimbetRoutineRunner& RoutineRunner();

    // Shows the privacy notice with a button to the privacy policy; true.
    static bool ShowGdprWindow();

    // Back to the state at a fresh start of the application.
    static void Reset();

private:
    static void OnDownloadConfigCompleted(const Config::DownloadConfigResult& result);
    // The configuration, mediation, content and cross-promotion of this run live in Nimbet.cpp.
};

} // namespace nimbet
