#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/nimbet/AdsInterfaces.h"

namespace nimbet {

// The adapter of the AppLovin MAX network ("applovin_maxsdk"). Interstitials and rewarded videos
// share one pair of callbacks, set by the last show; every show end loads the next advert and
// every load failure tries again after a wait that doubles with each failure in a row (2 s up to
// 64 s on the frame clock), so a network without adverts is not asked every frame.
class AdsNetworkApplovinMaxSdk : public IAdsNetwork, public IHasInterstitial, public IHasRewardedVideo, public IHasBanner {
public:
    static inline std::function<void()> OnFinishedSdkInitialization = [] {};
    static inline std::string interstitialAdUnitIdentifier = "_interstitial_unit_";
    static inline std::string rewardedAdUnitIdentifier = "_rewarded_unit_";
    static inline std::string bannerAdUnitIdentifier = "_banner_unit_";
    // Kept for the account; no call hands it to the network.
    static inline std::string sdkKey;

    AdCallback onCompleted;
    AdCallback onFailed;

    static void SetIdForAdUnit(AdsUnits unit, const std::string& id);
    static void OverrideSdkKey(const std::string& key) { sdkKey = key; }

    void Initialize() override;
    bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) override;
    void PreloadInterstitial() override;
    bool HasInterstitial() override;
    bool ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed) override;
    void PreloadRewardedVideos() override;
    bool HasRewardedVideo() override;
    void ShowBanner() override;
    void HideBanner() override;

    static constexpr const char* NetworkName = "applovin_maxsdk";
    static constexpr double FirstRetrySeconds = 2.0;
    static constexpr double LongestRetrySeconds = 64.0;
    // The wait before the next load after this many failed loads in a row.
    static double RetryDelay(int failures);

private:
    void OnSdkInitialized();
    void OnRewardedAdLoadFailed(const std::string& message);
    void OnRewardedAdDisplayFailed(const std::string& message);
    void OnRewardedAdReceivedReward();
    void OnRewardedAdHidden();
    void OnInterstitialLoadFailed(const std::string& message);
    void OnInterstitialDisplayFailed(const std::string& message);
    void OnInterstitialHidden();
    void RunOnce(AdCallback& callback);
    // Loads again once the wait for this failure has passed.
    void RetryLater(int& failures, void (AdsNetworkApplovinMaxSdk::*preload)());

    bool initialized_ = false;
    int interstitialLoadFailures_ = 0;
    int rewardedLoadFailures_ = 0;
    // Retries waiting on the frame clock hold this weakly: a dropped adapter is not called.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace nimbet
