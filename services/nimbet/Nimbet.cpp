/*
 * Drives the library's start-up and gives the game one entry to what it built. Initialize starts a
 * single configuration download; its completion parses the document and builds the ad mediation,
 * the content manager and the cross-promotion in one static State. The queries read that State and
 * answer with defaults, empty values or null while a part is not built. Reset takes everything
 * down and makes a new Initialize possible.
 */
#include "services/nimbet/Nimbet.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "services/nimbet/AdsManager.h"
#include "services/nimbet/Logger.h"
#include "services/nimbet/Messages.h"
#include "services/nimbet/NativeMessagesEvents.h"
#include "services/nimbet/NimbetAdsManager.h"
#include "services/nimbet/NimbetDataDownloader.h"
#include "services/nimbet/NimbetEndpoints.h"
#include "services/nimbet/NimbetRoutineRunner.h"
#include "services/nimbet/NimbetSettings.h"
#include "services/nimbet/WholeNumber.h"
#include "services/nimbet/config/ConfigurationBackup.h"
#include "services/nimbet/config/ConfigurationDownloader.h"
#include "services/nimbet/config/ConfigurationParser.h"
#include "services/nimbet/content/ContentManager.h"
#include "services/nimbet/crosspromo/CrossPromoData.h"
#include "services/nimbet/crosspromo/CrossPromoManager.h"

namespace nimbet {

namespace {

// What one run of the library built from its configuration.
struct State {
    // Null until the download completes; after that it exists even when the download failed.
    std::shared_ptr<Config::Configuration> _configuration;
    // This and the two managers below are built only from a configuration that parsed, so each use
    // tests them for null first.
    std::unique_ptr<AdsNetworksSystem> _adsNetworksSystem;
    std::unique_ptr<Content::ContentManager> _contentManager;
    std::unique_ptr<CrossPromo::CrossPromoManager> _crossPromoManager;
    // Turns empty when the runner's object is destroyed, which makes RoutineRunner create another.
    engine::Handle<NimbetRoutineRunner> routineRunner;
    // Stays set after a failed download too; only Reset allows another Initialize.
    bool initializeCalled = false;
    bool downloadSubscribed = false;
    engine::Event<const Config::DownloadConfigResult&>::Token downloadToken = 0;
};

State& S() {
    static State state;
    return state;
}

void LogOpenUrl(const std::string& url) { engine::Log::Info("Opening URL: " + url); }

// Fills the first "{0}" only: "a/{0}/b" with "x" gives "a/x/b". A text without the mark comes back
// unchanged.
std::string FillTemplate(std::string text, const std::string& value) {
    const size_t at = text.find("{0}");
    if (at != std::string::npos) {
        text.replace(at, 3, value);
    }
    return text;
}

// Accepts ASCII letters, digits, '-' and '_' whatever the locale: "ab-1" passes, while "a/b",
// "a.b" and the empty key do not.
bool IsPlainKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

// Null before the download completes and when the configuration has no metadata section. The
// pointer is valid only as long as the current configuration.
const std::vector<Config::MetadataEntry>* Metadata() {
    const State& s = S();
    if (!s._configuration || !s._configuration->Metadata) {
        return nullptr;
    }
    return &*s._configuration->Metadata;
}

} // namespace

void Nimbet::Initialize(const std::string& appKey, bool debugMode) {
    State& s = S();
    if (s.initializeCalled) {
        Logger::Error("Initialize was already called in this run; the call is ignored");
        return;
    }
    s.initializeCalled = true;
    DebugMode = debugMode;
    NimbetEndpoints::Load();
    // Subscribed before any download call below, so that even an immediate completion would be
    // heard.
    s.downloadToken = Config::ConfigurationDownloader::OnDownloadConfigCompleted.Add(
        [](const Config::DownloadConfigResult& result) { OnDownloadConfigCompleted(result); });
    s.downloadSubscribed = true;
    // In debug mode appKey is itself the address to download from, so the plain-key test does not
    // apply to it.
    if (debugMode) {
        Config::ConfigurationDownloader::DownloadFromUrl(appKey);
    } else if (!IsPlainKey(appKey)) {
        // The key goes into the address's path: one that could change the path is not sent,
        // and the download ends as a failure on the next frames, like no network.
        Logger::Error("the application key '" + appKey + "' is not letters and digits; no configuration is requested");
        Config::ConfigurationDownloader::DownloadFromUrl("");
    } else {
        if (NimbetEndpoints::ContentHost.empty()) {
            // The shipped settings know no host of the maker's: say so before the failure it brings.
            Logger::Info(std::string("no content-delivery host is set in ") + NimbetEndpoints::SettingsPath +
                         "; the remote configuration cannot be fetched");
        }
        Config::ConfigurationDownloader::Download(appKey);
    }
}

void Nimbet::OnDownloadConfigCompleted(const Config::DownloadConfigResult& result) {
    State& s = S();
    // One download per run: later completions are not this run's.
    if (s.downloadSubscribed) {
        Config::ConfigurationDownloader::OnDownloadConfigCompleted.Remove(s.downloadToken);
        s.downloadSubscribed = false;
    }
    // Set before the outcome is known, so a failed run also replaces the null configuration.
    s._configuration = std::make_shared<Config::Configuration>();
    if (!result.Success) {
        Logger::Error("couldn't download any config. default behaviour is enabled.");
        // A failure still starts the ads manager, but Initialized stays false and the listeners
        // are told false.
        NimbetAdsManager::Initialize();
        OnInitializationCompleted.Raise(false);
        return;
    }
    Logger::Info(Config::ConfigurationDownloader::ToIndentedJson(result.ConfigurationJson));
    if (!Config::ConfigurationParser::Parse(result.ConfigurationJson, s._configuration)) {
        Logger::Error("couldn't parse configuration json object!");
        NimbetAdsManager::Initialize();
        OnInitializationCompleted.Raise(false);
        return;
    }
    // Only a document that parsed may replace the last good one.
    if (result.FreshDownload) {
        Config::ConfigurationBackup::SubmitConfig(result.Text);
    }

    // Needs the parsed configuration already in the State: creating each group's behaviour reads
    // "show_type" through HasMetadataKey and GetMetadataValue, which look there. Built earlier,
    // every group would fall back to the random behaviour.
    s._adsNetworksSystem = std::make_unique<AdsNetworksSystem>(s._configuration->AdsNetworks);

    s._contentManager = std::make_unique<Content::ContentManager>(s._configuration->Content);
    s._contentManager->OnContentDownloaded.Add([] { OnContentDownloaded.Raise(); });
    s._contentManager->OnContentDownloaded.Add([] {
        // Reads the State afresh when the event comes, because either manager may be absent by
        // then.
        State& st = S();
        if (st._crossPromoManager && st._contentManager) {
            st._crossPromoManager->FeedWithAssets(st._contentManager->GetAllAssets());
        }
    });

    s._crossPromoManager = std::make_unique<CrossPromo::CrossPromoManager>();
    s._crossPromoManager->OnInitialized.Add([] { OnCrossPromoReady.Raise(); });

    // Comes after the cross-promotion is built and all handlers are attached: a completion raised
    // before that would miss the handlers or be skipped by the null test in the feeding one.
    s._contentManager->Process();

    Logger::Info("successfully initialized");
    // Set before the ads manager starts and the listeners run, so both already find the library
    // initialized.
    Initialized = true;

    NimbetAdsManager::Initialize();
    OnInitializationCompleted.Raise(true);
}

std::string Nimbet::AppKey() {
    const State& s = S();
    return s._configuration ? s._configuration->ApplicationKey : std::string();
}

bool Nimbet::HasMetadataKey(const std::string& key) {
    const auto* meta = Metadata();
    // The comparison is exact, case included, and a key with an empty value counts as present.
    return meta && std::any_of(meta->begin(), meta->end(), [&](const Config::MetadataEntry& e) { return e.Key == key; });
}

std::optional<std::string> Nimbet::GetMetadataValueRaw(const std::string& key) {
    const auto* meta = Metadata();
    if (!meta) {
        return std::nullopt;
    }
    // Should a key occur twice, the first entry wins, here and in SetMetadataValue.
    const auto it = std::find_if(meta->begin(), meta->end(), [&](const Config::MetadataEntry& e) { return e.Key == key; });
    if (it == meta->end()) {
        return std::nullopt;
    }
    return it->Value;
}

int Nimbet::GetMetadataValue(const std::string& key, int defaultValue) {
    const std::optional<std::string> raw = GetMetadataValueRaw(key);
    // An absent key is an ordinary case and gives the default without a log line; a present value
    // that cannot be converted, such as "abc", gives the default and an error.
    if (!raw) {
        return defaultValue;
    }
    bool outOfRange = false;
    const std::optional<int> value = ParseWholeNumber<int>(*raw, &outOfRange);
    if (!value) {
        Logger::Error("GetMetadataValue converting error: '" + *raw + "' " +
                      (outOfRange ? "is out of the range of a 32-bit integer" : "is not a whole number"));
        return defaultValue;
    }
    return *value;
}

// Changes only the configuration in memory, and does nothing when that has no metadata section.
// "show_type" is read when the groups are built, so changing it later does not switch their
// behaviour. A network's request count is read when the network comes to the top of its stack, so
// a new count takes effect from the next such moment.
void Nimbet::SetMetadataValue(const std::string& key, const std::string& value) {
    State& s = S();
    if (!s._configuration || !s._configuration->Metadata) {
        return;
    }
    auto& meta = *s._configuration->Metadata;
    const auto it = std::find_if(meta.begin(), meta.end(), [&](const Config::MetadataEntry& e) { return e.Key == key; });
    if (it != meta.end()) {
        it->Value = value;
    } else {
        meta.push_back(Config::MetadataEntry{key, value});
    }
}

std::vector<SupportedAdsType> Nimbet::SupportedAdsTypes() {
    const State& s = S();
    // Returned by value, so the caller's list outlives a Reset.
    return s._adsNetworksSystem ? s._adsNetworksSystem->SupportedAdsTypes() : std::vector<SupportedAdsType>{};
}

std::vector<SupportedAdsNetwork> Nimbet::SupportedAdsNetworks() {
    const State& s = S();
    return s._adsNetworksSystem ? s._adsNetworksSystem->SupportedAdsNetworks() : std::vector<SupportedAdsNetwork>{};
}

bool Nimbet::IsAdTypeSupported(const std::string& adTypeName) {
    const State& s = S();
    if (!s._adsNetworksSystem) {
        return false;
    }
    const auto& types = s._adsNetworksSystem->SupportedAdsTypes();
    return std::any_of(types.begin(), types.end(), [&](const SupportedAdsType& t) { return t.TypeName == adTypeName; });
}

bool Nimbet::IsAdNetworkSupported(const std::string& networkName) {
    const State& s = S();
    if (!s._adsNetworksSystem) {
        return false;
    }
    const auto& networks = s._adsNetworksSystem->SupportedAdsNetworks();
    return std::any_of(networks.begin(), networks.end(),
                       [&](const SupportedAdsNetwork& n) { return n.NetworkName == networkName; });
}

std::pair<int, std::string> Nimbet::NextAdNetworkForType(const std::string& adTypeName) {
    State& s = S();
    // The same pair as for a type that cannot be served, but without a log line, so the answer
    // alone does not tell the two cases apart.
    return s._adsNetworksSystem ? s._adsNetworksSystem->NextAdNetworkForType(adTypeName)
                                : std::pair<int, std::string>{-1, ""};
}

std::pair<int, std::string> Nimbet::NextAdNetworkForType(int adTypeId) {
    State& s = S();
    return s._adsNetworksSystem ? s._adsNetworksSystem->NextAdNetworkForType(adTypeId)
                                : std::pair<int, std::string>{-1, ""};
}

void Nimbet::ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName) {
    // A report that arrives before the mediation exists is dropped silently; there is no rotation
    // state to change yet.
    if (State& s = S(); s._adsNetworksSystem) {
        s._adsNetworksSystem->ReportAdNetworkSuccess(adTypeName, networkName);
    }
}

void Nimbet::ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName) {
    if (State& s = S(); s._adsNetworksSystem) {
        s._adsNetworksSystem->ReportAdNetworkFail(adTypeName, networkName);
    }
}

// Absent both before the mediation is built and for an unknown type; only the second case is
// logged.
std::optional<std::vector<SupportedAdsNetwork>> Nimbet::GetSupportedAdsNetworksForType(const std::string& adTypeName) {
    const State& s = S();
    if (!s._adsNetworksSystem) {
        return std::nullopt;
    }
    return s._adsNetworksSystem->GetSupportedAdsNetworksForType(adTypeName);
}

// Tells that the manager exists, which holds from just before its Process call on; the end of its
// downloads is announced by OnContentDownloaded.
bool Nimbet::IsContentManagerReady() { return S()._contentManager != nullptr; }

bool Nimbet::GetAsset(const std::string& id, Content::ContentAsset& asset) {
    const State& s = S();
    // Without a content manager the result is false and asset is left untouched.
    return s._contentManager && s._contentManager->GetAsset(id, asset);
}

std::string Nimbet::GetUrlFromFilePath(const std::string& filePath) {
    // DebugMode is set by Initialize and cleared by Reset, so outside a debug run the production
    // template is used.
    return FillTemplate(DebugMode ? NimbetEndpoints::TestServerPathTemplate()
                                  : NimbetEndpoints::ProductionServerPathTemplate(),
                        filePath);
}

bool Nimbet::CrossPromoInitialized() {
    const State& s = S();
    return s._crossPromoManager && s._crossPromoManager->Ready();
}

std::shared_ptr<CrossPromo::CrossPromoData> Nimbet::GetPromoData() {
    State& s = S();
    if (!s._crossPromoManager) {
        Logger::Error("Couldn't access CrossPromoManager, probably Nimbet is not initialized!");
        return nullptr;
    }
    return s._crossPromoManager->GetPromoData();
}

void Nimbet::CrossPromoAdClicked(const std::shared_ptr<CrossPromo::CrossPromoData>& data) {
    State& s = S();
    if (!s._crossPromoManager) {
        Logger::Error("Couldn't access CrossPromoManager, probably Nimbet is not initialized!");
        return;
    }
    s._crossPromoManager->CrossPromoAdClicked(data);
}

// Both switches are returned by reference, so a caller can assign to the call: EnableInfoLogs() =
// false silences that level until Reset turns it on again.
bool& Nimbet::EnableInfoLogs() { return Logger::EnableInfos; }
bool& Nimbet::EnableErrorLogs() { return Logger::EnableErrors; }

NimbetDataDownloader& Nimbet::DataDownloader() { return NimbetDataDownloader::Instance(); }

NimbetRoutineRunner& Nimbet::RoutineRunner() {
    State& s = S();
    // Empty on first use and again after the runner's object was destroyed. The object is kept
    // across scene loads so that the runner survives them.
    if (!s.routineRunner) {
        engine::GameObject* object = engine::World::Current().CreateGameObject("[NimbetRoutineRunner]");
        object->DontDestroyOnLoad();
        s.routineRunner = object->AddComponent<NimbetRoutineRunner>();
    }
    return *s.routineRunner;
}

bool Nimbet::ShowGdprWindow() {
    // Subscribed before the dialog is shown, so a quick press is not lost. The subscription serves
    // one press, since NativeMessagesEvents clears its listeners after raising.
    NativeMessagesEvents::OnDialogPopUpButtonPressed.Add([](int index) {
        engine::Log::Info("OnDialogButton Pressed: " + std::to_string(index));
        // Index 0 stands for "Privacy Policy"; any other button is only logged.
        if (index == 0) {
            // The notice does not depend on Initialize, so the endpoints are loaded here as well.
            NimbetEndpoints::Load();
            if (NimbetEndpoints::WebHost.empty()) {
                Logger::Error("no web host is set: the privacy policy cannot be opened");
                return;
            }
            const std::string url = NimbetEndpoints::PrivacyPolicyURL();
            (openUrl ? openUrl : LogOpenUrl)(url);
        }
    });
    Messages::Instance().ShowDialog("Important", NimbetSettings::GDPRMessage, "Privacy Policy", "Ok");
    return true;
}

void Nimbet::Reset() {
    State& s = S();
    // The cross-promotion feeds on the content manager: drop it first.
    s._crossPromoManager.reset();
    s._contentManager.reset();
    s._adsNetworksSystem.reset();
    s._configuration.reset();
    // Also clears initializeCalled and the runner's handle, which the resets above leave alone.
    s = State{};
    // From here on come the statics that live outside State; each has to be put back by itself, or
    // a value or listener of this run would reach the next one.
    Initialized = false;
    DebugMode = false;
    IsAgeRestrictedUser = false;
    openUrl = nullptr;
    OnInitializationCompleted.Clear();
    OnContentDownloaded.Clear();
    OnCrossPromoReady.Clear();
    Logger::EnableInfos = true;
    Logger::EnableErrors = true;
    NimbetAdsManager::Reset();
    AdsManager::Reset();
    Config::ConfigurationDownloader::Reset();
    NimbetDataDownloader::Reset();
    NimbetEndpoints::Reset();
    Messages::Reset();
}

} // namespace nimbet
