/*
 * Runs the Unity Ads network with one context per ad unit id, which holds the readiness and the
 * callbacks of its show. Initialize makes the contexts and starts the network; its completion
 * loads an interstitial and a rewarded video, and OnAdLoaded marks their contexts ready. A show
 * uses up that readiness, and its end runs one callback and loads the unit again. Ids have to be
 * set before Initialize: an id changed later has no context, so its loads are ignored and its
 * shows refused.
 */
#include "services/nimbet/AdsNetworkUnity.h"

#include <utility>

#include "services/nimbet/Logger.h"
#include "services/outside/AdNetworkSdk.h"

namespace nimbet {

namespace {
shopfloor::services::AdNetworkSdk& Sdk() { return shopfloor::services::AdNetworkSdk::Get(AdsNetworkUnity::NetworkName); }
} // namespace

void AdsNetworkUnity::SetAdUnitId(AdsUnits unit, const std::string& id) {
    switch (unit) {
    case AdsUnits::Interstitial: AdUnitIntersitial = id; return;
    case AdsUnits::Rewarded: AdUnitRewarded = id; return;
    case AdsUnits::Banner: AdUnitBanner = id; return;
    }
}

void AdsNetworkUnity::Initialize() {
    // Returning here leaves contexts empty, so readiness stays false and shows are refused.
    if (GameId.empty()) {
        Logger::Error("UnityAds: the game id is empty, the network stays off");
        return;
    }
    const std::pair<AdsUnits, const std::string*> units[] = {{AdsUnits::Interstitial, &AdUnitIntersitial},
                                                              {AdsUnits::Rewarded, &AdUnitRewarded},
                                                              {AdsUnits::Banner, &AdUnitBanner}};
    // Indexed by the number of the AdsUnits value, so the names must keep the order of that enum.
    static const char* unitNames[] = {"interstitial", "rewarded", "banner"};
    for (const auto& [unit, id] : units) {
        if (id->empty()) {
            Logger::Error(std::string("UnityAds: the ") + unitNames[static_cast<int>(unit)] + " ad unit id is empty");
        }
        // A repeated id overwrites the earlier entry: with "a" for interstitial and rewarded and
        // "b" for banner, two contexts remain, and the one for "a" has Unit Rewarded.
        contexts[*id] = AdUnitContext{unit, nullptr, nullptr, false, false};
    }
    Sdk().Start([this] { OnInitializationComplete(); });
}

void AdsNetworkUnity::OnInitializationComplete() {
    Logger::Info("UnityAds initialization complete");
    PreloadInterstitial();
    PreloadRewardedVideos();
}

void AdsNetworkUnity::OnInitializationFailed(const std::string& error, const std::string& message) {
    Logger::Error("UnityAds initialization failed: " + error + " " + message);
}

void AdsNetworkUnity::Load(const std::string& unitId) {
    Sdk().Load(
        unitId, [this, unitId] { OnAdLoaded(unitId); },
        [this, unitId](const std::string& message) { OnAdFailedToLoad(unitId, "NO_FILL", message); });
}

void AdsNetworkUnity::OnAdLoaded(const std::string& unitId) {
    Logger::Info("UnityAds ad loaded: " + unitId);
    auto it = contexts.find(unitId);
    if (it != contexts.end()) {
        it->second.Ready = true;
    }
}

// No retry is timed here; a later show that finds the unit not loaded asks for it again.
void AdsNetworkUnity::OnAdFailedToLoad(const std::string& unitId, const std::string& error, const std::string& message) {
    Logger::Info("UnityAds failed to load " + unitId + ": " + error + " " + message);
}

bool AdsNetworkUnity::IsReady(const std::string& unitId) const {
    auto it = contexts.find(unitId);
    return it != contexts.end() && it->second.Ready;
}

bool AdsNetworkUnity::ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) {
    return Show(AdUnitIntersitial, AdsUnits::Interstitial, std::move(onCompleted), std::move(onFailed));
}

bool AdsNetworkUnity::ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed) {
    return Show(AdUnitRewarded, AdsUnits::Rewarded, std::move(onCompleted), std::move(onFailed));
}

bool AdsNetworkUnity::Show(const std::string& unitId, AdsUnits unit, AdCallback onCompleted, AdCallback onFailed) {
    const char* kind = unit == AdsUnits::Rewarded ? "Rewarded" : "Interstitial";
    Logger::Info(std::string("UnityAds show ") + kind + ": " + unitId);
    // Checked before the context is touched, so the callbacks of a running show are not
    // overwritten.
    if (Sdk().IsShowing()) {
        Logger::Info("Already showing ad, skipping");
        return false;
    }
    auto it = contexts.find(unitId);
    if (it == contexts.end() || !it->second.Ready) {
        Logger::Info(std::string(kind) + " is not loaded");
        Load(unitId);
        return false;
    }
    it->second.OnCompleted = std::move(onCompleted);
    it->second.OnFailed = std::move(onFailed);
    // The loaded advert counts as used from here on; the unit is not ready again until OnAdLoaded
    // reports the next one.
    it->second.Ready = false;
    // Taken from this call and not from the context's Unit, which may name another kind when two
    // kinds share an id.
    it->second.RewardedShow = unit == AdsUnits::Rewarded;
    // OnShowComplete compares with the exact word SKIPPED and takes any other state as completed,
    // so both places must use the same word.
    Sdk().Show(
        unitId, [this, unitId](bool skipped) { OnShowComplete(unitId, skipped ? "SKIPPED" : "COMPLETED"); },
        [this, unitId](const std::string& message) { OnShowFailure(unitId, "INTERNAL_ERROR", message); });
    return true;
}

void AdsNetworkUnity::OnShowFailure(const std::string& unitId, const std::string& error, const std::string& message) {
    Logger::Info("UnityAds show failed " + unitId + ": " + error + " " + message);
    auto it = contexts.find(unitId);
    if (it == contexts.end()) {
        return;
    }
    AdCallback onFailed = std::move(it->second.OnFailed);
    it->second.OnCompleted = nullptr;
    it->second.OnFailed = nullptr;
    it->second.RewardedShow = false;
    // The callback runs before the reload, and Ready went false when the show began, so it cannot
    // count on another advert of this unit being there.
    if (onFailed) {
        onFailed();
    }
    Load(unitId);
}

// A skipped interstitial counts as completed; a skipped rewarded video was not watched, so it
// grants nothing.
void AdsNetworkUnity::OnShowComplete(const std::string& unitId, const std::string& completionState) {
    Logger::Info("UnityAds show complete " + unitId + ": " + completionState);
    auto it = contexts.find(unitId);
    if (it == contexts.end()) {
        return;
    }
    const bool failed = it->second.RewardedShow && completionState == "SKIPPED";
    // One callback is moved out and the other dropped, so a show reports a single result, and the
    // context holds nothing of the finished show while the callback runs.
    AdCallback callback = std::move(failed ? it->second.OnFailed : it->second.OnCompleted);
    it->second.OnCompleted = nullptr;
    it->second.OnFailed = nullptr;
    it->second.RewardedShow = false;
    if (callback) {
        callback();
    }
    Load(unitId);
}

} // namespace nimbet
