#pragma once
#include <vector>

#include "services/nimbet/AdsInterfaces.h"

namespace nimbet {

// The fallback manager's adapter lists, handed to the ads front.
struct AdsManagerCachedComponentsBundle {
    std::vector<IAdsNetwork*> AdsNetworks;
    std::vector<IHasInterstitial*> InterstitialsNetworks;
    std::vector<IHasRewardedVideo*> RewardedVideos;
};

// Creates one adapter of every network the library knows, starts them, and serves adverts
// without any configuration by picking an adapter at random.
class AdsManager {
public:
    static void Initialize();
    static bool Initialized();
    static AdsManagerCachedComponentsBundle GetCachedComponentsBundle();

    static bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed);
    static bool HasInterstitial();
    static bool ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed);
    static bool HasRewardedVideo();
    static bool ShowBanner();
    static void HideBanner();

    // Drops the adapters: a fresh start of the application (between runs only).
    static void Reset();
};

} // namespace nimbet
