#pragma once
#include <map>
#include <string>

#include "services/nimbet/AdsInterfaces.h"

namespace nimbet {

// The adapter of the ad network the remote configuration calls "unity_ads": one context per ad
// unit, loaded again after every show.
class AdsNetworkUnity : public IAdsNetwork, public IHasInterstitial, public IHasRewardedVideo {
public:
    // Account settings, written by the game's advertising start-up.
    static inline std::string GameId;
    static inline std::string AdUnitIntersitial;
    static inline std::string AdUnitRewarded;
    static inline std::string AdUnitBanner;

    struct AdUnitContext {
        AdsUnits Unit = AdsUnits::Interstitial;
        AdCallback OnCompleted;
        AdCallback OnFailed;
        bool Ready = false;
        // The show in progress is a rewarded video: skipping it earns nothing.
        bool RewardedShow = false;
    };
    // By ad-unit id: two kinds with the same id share one context.
    std::map<std::string, AdUnitContext> contexts;

    static void SetAdUnitId(AdsUnits unit, const std::string& id);
    static void SetGameId(const std::string& id) { GameId = id; }

    // The network's listener roles.
    virtual void OnInitializationComplete();
    virtual void OnInitializationFailed(const std::string& error, const std::string& message);
    virtual void OnAdLoaded(const std::string& unitId);
    virtual void OnAdFailedToLoad(const std::string& unitId, const std::string& error, const std::string& message);
    virtual void OnShowFailure(const std::string& unitId, const std::string& error, const std::string& message);
    virtual void OnShowStart(const std::string& /*unitId*/) {}
    virtual void OnShowClick(const std::string& /*unitId*/) {}
    // "COMPLETED" or "SKIPPED": a skipped interstitial still completes, a skipped rewarded video fails.
    virtual void OnShowComplete(const std::string& unitId, const std::string& completionState);

    void Initialize() override;
    bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) override;
    void PreloadInterstitial() override { Load(AdUnitIntersitial); }
    bool HasInterstitial() override { return IsReady(AdUnitIntersitial); }
    bool ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed) override;
    void PreloadRewardedVideos() override { Load(AdUnitRewarded); }
    bool HasRewardedVideo() override { return IsReady(AdUnitRewarded); }

    static constexpr const char* NetworkName = "unity_ads";

private:
    void Load(const std::string& unitId);
    bool IsReady(const std::string& unitId) const;
    bool Show(const std::string& unitId, AdsUnits kind, AdCallback onCompleted, AdCallback onFailed);
};

} // namespace nimbet
