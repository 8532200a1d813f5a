#pragma once
#include <functional>
#include <string>

#include "services/nimbet/AdsInterfaces.h"

namespace nimbet {

// The adapter of the AppLovin MAX network ("applovin_maxsdk"). Interstitials and rewarded videos
// share one pair of callbacks, set by the last show; every show end loads the next advert and
// every load failure tries again.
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

    bool initialized_ = false;
};

} // namespace nimbet
