#pragma once
#include <string>

#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "services/RewardedType.h"

namespace shopfloor::services {

// Stands between the game and the in-house ads front: registers the ad networks with their
// account settings, starts the library, decides after how many completed checkouts an
// interstitial may be asked for, and shows rewarded videos, reporting the outcome by events.
class AdvertisingManager : public Singleton<AdvertisingManager> {
public:
    static constexpr const char* InterstitialPlacement = "gameover";

    // The rewarded video last requested. Each request's callbacks carry its own kind and amount,
    // so a second request before the first ends does not change what the first one reports.
    int currentReward = 0;
    RewardedType rewardedType = RewardedType::SPEED_UP_DEILIVERY;
    // Raised when a rewarded video was watched to its reward.
    engine::Event<RewardedType, int> OnRewardedShown;
    engine::Event<RewardedType> OnRewardedFailure;
    // Completed checkouts between interstitials; the remote metadata may replace it. 0 or less
    // lets every checkout ask.
    int interstitalEveryCheckouts = 10;
    // The saved checkout count from which the next interstitial may be asked for.
    int nextChecks = 10;
    std::string checksKey = "checkouts_for_interstitial";

    // Account settings of the publisher's ad networks and of the in-house library (placeholders
    // until the publisher's own values are authored).
    std::string unityGameId = "0000000";
    std::string unityInterstitialUnit = "Interstitial_Android";
    std::string unityRewardedUnit = "Rewarded_Android";
    std::string unityBannerUnit = "Banner_Android";
    std::string maxInterstitialUnit = "0000000000000000";
    std::string maxRewardedUnit = "0000000000000001";
    std::string nimbetAppKey = "00000000000000000000000000000000";

    void OnDestroy() override;

    // Once consent is settled.
    void InitAds();
    void SetNextChecks();
    void NimbetInited(bool success);

    // After a completed checkout, with the saved checkout count: false below the threshold.
    bool TryShowInterstitial(int checks);
    // Without the threshold.
    bool TryShowInterstitial();
    void ShowReawardedVideo(RewardedType type, int newRew);
    // The outcome of the request last made.
    void RewardedSuccess() { RewardedSuccess(rewardedType, currentReward); }
    void RewardedFailed() { RewardedFailed(rewardedType); }
    // The outcome of one request, as its callbacks captured it.
    void RewardedSuccess(RewardedType type, int amount);
    void RewardedFailed(RewardedType type);
    void onInter() {}
    void onInterFailed() {}
    void ShowInterstitialTest();
    void ShowRewardedTest();

private:
    bool ShowInterstitialOfPlacement();

    bool subscribed_ = false;
};

} // namespace shopfloor::services
