/*
 * Drives the AppLovin MAX network through load, show and reload. Once the network has started, an
 * interstitial and a rewarded video are loaded; a show needs a loaded advert, stores the caller's
 * callbacks and ends in handlers that report the result and ask for the next advert. Failed loads
 * go through RetryLater, which counts them per kind and spaces out the attempts.
 */
#include "services/nimbet/AdsNetworkApplovinMaxSdk.h"

#include <algorithm>
#include <utility>

#include "services/nimbet/Logger.h"
#include "services/nimbet/Nimbet.h"
#include "services/outside/AdNetworkSdk.h"
#include "services/outside/LaterFrames.h"

namespace nimbet {

namespace {
shopfloor::services::AdNetworkSdk& Sdk() {
    return shopfloor::services::AdNetworkSdk::Get(AdsNetworkApplovinMaxSdk::NetworkName);
}
} // namespace

void AdsNetworkApplovinMaxSdk::SetIdForAdUnit(AdsUnits unit, const std::string& id) {
    switch (unit) {
    case AdsUnits::Interstitial: interstitialAdUnitIdentifier = id; return;
    case AdsUnits::Rewarded: rewardedAdUnitIdentifier = id; return;
    case AdsUnits::Banner: bannerAdUnitIdentifier = id; return;
    }
}

void AdsNetworkApplovinMaxSdk::Initialize() {
    // The flag is read here and not again later in this adapter, so it has to be set before
    // Initialize; for a restricted user the network is not started and initialized_ stays false.
    if (Nimbet::IsAgeRestrictedUser) {
        Logger::Info("MaxSdk Is Age Restricted User so ignore initialize");
        return;
    }
    Sdk().Start([this] { OnSdkInitialized(); });
}

void AdsNetworkApplovinMaxSdk::OnSdkInitialized() {
    Logger::Info("MaxSDK initialized, preloading ads");
    // The hook runs before the first loads, so ids it sets through SetIdForAdUnit are already used
    // by them.
    if (OnFinishedSdkInitialization) {
        OnFinishedSdkInitialization();
    }
    // From here the adapter hears the network's load and show events.
    initialized_ = true;
    PreloadInterstitial();
    PreloadRewardedVideos();
}

void AdsNetworkApplovinMaxSdk::PreloadInterstitial() {
    Logger::Info("MaxSdk preloading interstitial, ad unit: " + interstitialAdUnitIdentifier);
    Sdk().Load(
        interstitialAdUnitIdentifier,
        [this] {
            // A success ends the run of failures: the next failed load waits 2 s again, however
            // long the wait had grown.
            interstitialLoadFailures_ = 0;
            Logger::Info("[AppLovin] Interstitial ad loaded.");
        },
        [this](const std::string& message) { OnInterstitialLoadFailed(message); });
}

void AdsNetworkApplovinMaxSdk::PreloadRewardedVideos() {
    Logger::Info("MaxSdk preloading rewarded video, ad unit: " + rewardedAdUnitIdentifier);
    Sdk().Load(
        rewardedAdUnitIdentifier,
        [this] {
            rewardedLoadFailures_ = 0;
            Logger::Info("[AppLovin] Rewarded ad loaded.");
        },
        [this](const std::string& message) { OnRewardedAdLoadFailed(message); });
}

bool AdsNetworkApplovinMaxSdk::HasInterstitial() { return Sdk().IsReady(interstitialAdUnitIdentifier); }
bool AdsNetworkApplovinMaxSdk::HasRewardedVideo() { return Sdk().IsReady(rewardedAdUnitIdentifier); }

bool AdsNetworkApplovinMaxSdk::ShowInterstitial(AdCallback completed, AdCallback failed) {
    // Readiness is checked before the callbacks are stored, so a refused show leaves the pair of
    // an earlier show untouched.
    if (!HasInterstitial()) {
        Logger::Info("MaxSdk Interstitial is not ready");
        PreloadInterstitial();
        return false;
    }
    onCompleted = std::move(completed);
    onFailed = std::move(failed);
    Sdk().Show(
        interstitialAdUnitIdentifier, [this](bool /*skipped*/) { OnInterstitialHidden(); },
        [this](const std::string& message) { OnInterstitialDisplayFailed(message); });
    return true;
}

bool AdsNetworkApplovinMaxSdk::ShowRewardedVideo(AdCallback completed, AdCallback failed) {
    if (!HasRewardedVideo()) {
        Logger::Info("MaxSDK Rewarded Video is not ready");
        PreloadRewardedVideos();
        return false;
    }
    onCompleted = std::move(completed);
    onFailed = std::move(failed);
    Logger::Info("MaxSdk: ShowRewardedVideo");
    // A video watched to its end grants the reward, then closes; a skipped one only closes.
    Sdk().Show(
        rewardedAdUnitIdentifier,
        [this](bool skipped) {
            if (!skipped) {
                OnRewardedAdReceivedReward();
            }
            OnRewardedAdHidden();
        },
        [this](const std::string& message) { OnRewardedAdDisplayFailed(message); });
    return true;
}

// Empties the member before running the callback, because the callback may start another show that
// stores new callbacks there; clearing afterwards would wipe those. The explicit null is needed
// since a moved-from std::function has no specified content.
void AdsNetworkApplovinMaxSdk::RunOnce(AdCallback& callback) {
    AdCallback run = std::move(callback);
    callback = nullptr;
    if (run) {
        run();
    }
}

// Doubles the first wait once per further failure: 1 gives 2 s, 3 gives 8 s, 6 gives 64 s, and
// higher counts stay at 64 s. The loop stops at the limit, so a count of 1000 takes five rounds,
// as 6 does.
double AdsNetworkApplovinMaxSdk::RetryDelay(int failures) {
    double delay = FirstRetrySeconds;
    for (int i = 1; i < failures && delay < LongestRetrySeconds; ++i) {
        delay *= 2.0;
    }
    return std::min(delay, LongestRetrySeconds);
}

void AdsNetworkApplovinMaxSdk::RetryLater(int& failures, void (AdsNetworkApplovinMaxSdk::*preload)()) {
    // The cap keeps the counter from overflowing and does not change the wait, which is at its
    // longest from the sixth failure on.
    failures = std::min(failures + 1, 1000);
    std::weak_ptr<int> life = life_;
    shopfloor::services::LaterFrames::CallAfterSeconds(RetryDelay(failures), [this, life, preload] {
        // The adapter may be gone when the wait ends; life_ dies with it, so the weak pointer is
        // asked before this is used.
        if (!life.expired()) {
            (this->*preload)();
        }
    });
}

void AdsNetworkApplovinMaxSdk::OnRewardedAdLoadFailed(const std::string& message) {
    // A show can ask for a load before start-up has finished; the failure of such a load is
    // neither counted nor retried.
    if (!initialized_) {
        return;
    }
    RetryLater(rewardedLoadFailures_, &AdsNetworkApplovinMaxSdk::PreloadRewardedVideos);
    Logger::Error("[AppLovin] Couldn't load rewarded ad. Error Code: " + message);
}

void AdsNetworkApplovinMaxSdk::OnRewardedAdDisplayFailed(const std::string& message) {
    PreloadRewardedVideos();
    RunOnce(onFailed);
    Logger::Error("[AppLovin] Couldn't display a rewarded ad. Error Code: " + message);
}

void AdsNetworkApplovinMaxSdk::OnRewardedAdReceivedReward() {
    RunOnce(onCompleted);
    Logger::Info("[AppLovin] Rewarded ad receive success.");
}

// Closed before the reward: the show failed.
void AdsNetworkApplovinMaxSdk::OnRewardedAdHidden() {
    PreloadRewardedVideos();
    // A granted reward has already emptied onCompleted, so a filled one means the video closed
    // early. Skipped: onFailed runs here. Watched to the end: onCompleted ran in
    // OnRewardedAdReceivedReward and nothing more is called.
    if (onCompleted && onFailed) {
        RunOnce(onFailed);
    }
    Logger::Info("[AppLovin] Rewarded ad hidden.");
}

void AdsNetworkApplovinMaxSdk::OnInterstitialLoadFailed(const std::string& message) {
    if (!initialized_) {
        return;
    }
    RetryLater(interstitialLoadFailures_, &AdsNetworkApplovinMaxSdk::PreloadInterstitial);
    Logger::Error("[AppLovin] Couldn't load interstitial ad. Error Code: " + message);
}

void AdsNetworkApplovinMaxSdk::OnInterstitialDisplayFailed(const std::string& message) {
    PreloadInterstitial();
    RunOnce(onFailed);
    Logger::Error("[AppLovin] Couldn't display an interstitial ad. Error Code: " + message);
}

void AdsNetworkApplovinMaxSdk::OnInterstitialHidden() {
    PreloadInterstitial();
    RunOnce(onCompleted);
    Logger::Info("[AppLovin] Interstitial ad hidden.");
}

void AdsNetworkApplovinMaxSdk::ShowBanner() { Sdk().banner = bannerAdUnitIdentifier; }
void AdsNetworkApplovinMaxSdk::HideBanner() { Sdk().banner.clear(); }

} // namespace nimbet
