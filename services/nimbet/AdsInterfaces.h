#pragma once
#include <functional>

namespace nimbet {

// The kinds of advert unit an ad network serves.
enum class AdsUnits { Interstitial = 0, Rewarded = 1, Banner = 2 };

// Callbacks of a show; either may be empty.
using AdCallback = std::function<void()>;

// What an ad network adapter offers. A show returns true only when it asked its network to play a
// loaded advert; exactly one of the two callbacks then runs later, on the main thread, when the
// advert ends. A show that returns false calls neither.
class IAdsNetwork {
public:
    virtual ~IAdsNetwork() = default;
    virtual void Initialize() = 0;
};

class IHasInterstitial {
public:
    virtual ~IHasInterstitial() = default;
    virtual bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) = 0;
    virtual void PreloadInterstitial() = 0;
    virtual bool HasInterstitial() = 0;
};

class IHasRewardedVideo {
public:
    virtual ~IHasRewardedVideo() = default;
    virtual bool ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed) = 0;
    virtual void PreloadRewardedVideos() = 0;
    virtual bool HasRewardedVideo() = 0;
};

class IHasBanner {
public:
    virtual ~IHasBanner() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

} // namespace nimbet
