#include "services/nimbet/Nimbet.h"

#include <exception>

#include "services/nimbet/AdsManager.h"
#include "services/nimbet/Logger.h"
#include "services/nimbet/NimbetAdsManager.h"
#include "services/outside/LaterFrames.h"

namespace nimbet {

void Nimbet::Initialize(const std::string& /*appKey*/, bool debugMode) {
    DebugMode = debugMode;
    // No configuration endpoint is reachable from this build: the download ends without one.
    shopfloor::services::LaterFrames::Call(1, [] { OnDownloadConfigCompleted(false); });
}

void Nimbet::OnDownloadConfigCompleted(bool success) {
    if (!success) {
        Logger::Error("couldn't download any config. default behaviour is enabled.");
        NimbetAdsManager::Initialize();
        OnInitializationCompleted.Raise(false);
    }
}

std::string Nimbet::AppKey() { return {}; }

bool Nimbet::HasMetadataKey(const std::string& /*key*/) { return false; }
std::optional<std::string> Nimbet::GetMetadataValueRaw(const std::string& /*key*/) { return std::nullopt; }

int Nimbet::GetMetadataValue(const std::string& key, int defaultValue) {
    const std::optional<std::string> raw = GetMetadataValueRaw(key);
    if (!raw) {
        return defaultValue;
    }
    try {
        size_t used = 0;
        const int value = std::stoi(*raw, &used);
        if (used == raw->size()) {
            return value;
        }
        Logger::Error("GetMetadataValue converting error: '" + *raw + "' is not a whole number");
    } catch (const std::exception& e) {
        Logger::Error(std::string("GetMetadataValue converting error: ") + e.what());
    }
    return defaultValue;
}

bool Nimbet::IsAdTypeSupported(const std::string& /*adTypeName*/) { return false; }
bool Nimbet::IsAdNetworkSupported(const std::string& /*networkName*/) { return false; }
std::pair<int, std::string> Nimbet::NextAdNetworkForType(const std::string& /*adTypeName*/) { return {-1, ""}; }
void Nimbet::ReportAdNetworkSuccess(const std::string&, const std::string&) {}
void Nimbet::ReportAdNetworkFail(const std::string&, const std::string&) {}
std::optional<std::vector<SupportedAdsNetwork>> Nimbet::GetSupportedAdsNetworksForType(const std::string&) {
    return std::nullopt;
}

bool& Nimbet::EnableInfoLogs() { return Logger::EnableInfos; }
bool& Nimbet::EnableErrorLogs() { return Logger::EnableErrors; }

void Nimbet::Reset() {
    Initialized = false;
    DebugMode = false;
    IsAgeRestrictedUser = false;
    OnInitializationCompleted.Clear();
    OnContentDownloaded.Clear();
    OnCrossPromoReady.Clear();
    Logger::EnableInfos = true;
    Logger::EnableErrors = true;
    NimbetAdsManager::Reset();
    AdsManager::Reset();
}

} // namespace nimbet
