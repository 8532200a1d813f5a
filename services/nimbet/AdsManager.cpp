/*
 * Keeps one adapter per ad network and passes show, readiness and banner requests on to them.
 * Initialize fills one shared state in a fixed order: the adapters, then the lists of those able
 * to show a kind of advert, then their start-up, and last the flag that interstitial and rewarded
 * requests check. A show goes to a random adapter first and falls back to the list in order,
 * taking the caller's callbacks along to the adapter that accepts.
 */
#include "services/nimbet/AdsManager.h"

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "services/nimbet/AdsNetworkApplovinMaxSdk.h"
#include "services/nimbet/AdsNetworkUnity.h"
#include "services/nimbet/ListExtensions.h"
#include "services/nimbet/Logger.h"

namespace nimbet {

namespace {
// adsNetworks owns the adapters; the other lists hold plain pointers to them, so they must be
// filled after it and emptied together with it.
struct State {
    std::vector<std::unique_ptr<IAdsNetwork>> adsNetworks;
    std::vector<IHasInterstitial*> interstitialNetworks;
    std::vector<IHasRewardedVideo*> rewardingNetworks;
    std::vector<IHasBanner*> networksWithBanner;
    bool initialized = false;
};
State& S() {
    static State state;
    return state;
}

// Every adapter the library knows, in this order.
const std::function<std::unique_ptr<IAdsNetwork>()> registry[] = {
    [] { return std::make_unique<AdsNetworkUnity>(); },
    [] { return std::make_unique<AdsNetworkApplovinMaxSdk>(); },
};

// Tests the real type of each adapter with dynamic_cast, so an adapter joins a list just by
// inheriting the interface. AdsNetworkUnity does not inherit IHasBanner, so the banner list holds
// only the AppLovin adapter.
template <class T>
std::vector<T*> Capable() {
    std::vector<T*> out;
    for (const auto& network : S().adsNetworks) {
        if (auto* capable = dynamic_cast<T*>(network.get())) {
            out.push_back(capable);
        }
    }
    return out;
}

// A random adapter first, then every adapter in order; onFailed once when none can show.
template <class T, class Show>
bool ShowAny(const std::vector<T*>& networks, const AdCallback& onCompleted, const AdCallback& onFailed, Show show) {
    T* picked = ListExtensions::RandomItem(networks);
    if (!picked) {
        if (onFailed) {
            onFailed();
        }
        return false;
    }
    if (show(*picked, onCompleted, onFailed)) {
        return true;
    }
    // An adapter that refuses has called neither callback, so the same pair can be offered to the
    // next one. With adapters A and B and B picked, the order is B, A, B.
    for (T* network : networks) {
        if (show(*network, onCompleted, onFailed)) {
            return true;
        }
    }
    if (onFailed) {
        onFailed();
    }
    return false;
}
} // namespace

void AdsManager::Initialize() {
    State& s = S();
    // A second run would add a second set of adapters to the lists.
    if (s.initialized) {
        return;
    }
    for (const auto& make : registry) {
        s.adsNetworks.push_back(make());
    }
    s.interstitialNetworks = Capable<IHasInterstitial>();
    s.rewardingNetworks = Capable<IHasRewardedVideo>();
    s.networksWithBanner = Capable<IHasBanner>();
    for (const auto& network : s.adsNetworks) {
        network->Initialize();
    }
    s.initialized = true;
}

bool AdsManager::Initialized() { return S().initialized; }

// The pointers are borrowed: Reset destroys the adapters behind them, so a bundle must not be used
// after it.
AdsManagerCachedComponentsBundle AdsManager::GetCachedComponentsBundle() {
    AdsManagerCachedComponentsBundle bundle;
    for (const auto& network : S().adsNetworks) {
        bundle.AdsNetworks.push_back(network.get());
    }
    bundle.InterstitialsNetworks = S().interstitialNetworks;
    bundle.RewardedVideos = S().rewardingNetworks;
    return bundle;
}

bool AdsManager::ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) {
    if (!S().initialized) {
        engine::Log::Error("Ads Manager is not initialized!");
        return false;
    }
    return ShowAny(S().interstitialNetworks, onCompleted, onFailed,
                   [](IHasInterstitial& n, const AdCallback& c, const AdCallback& f) { return n.ShowInterstitial(c, f); });
}

bool AdsManager::ShowRewardedVideo(AdCallback onCompleted, AdCallback onFailed) {
    if (!S().initialized) {
        Logger::Error("Ads Manager is not initialized!");
        return false;
    }
    return ShowAny(S().rewardingNetworks, onCompleted, onFailed,
                   [](IHasRewardedVideo& n, const AdCallback& c, const AdCallback& f) { return n.ShowRewardedVideo(c, f); });
}

bool AdsManager::HasInterstitial() {
    if (!S().initialized) {
        return false;
    }
    for (IHasInterstitial* network : S().interstitialNetworks) {
        if (network->HasInterstitial()) {
            return true;
        }
    }
    return false;
}

bool AdsManager::HasRewardedVideo() {
    if (!S().initialized) {
        return false;
    }
    for (IHasRewardedVideo* network : S().rewardingNetworks) {
        if (network->HasRewardedVideo()) {
            return true;
        }
    }
    return false;
}

// One adapter gets the request and the choice is not recorded, so HideBanner has to ask them all.
bool AdsManager::ShowBanner() {
    if (IHasBanner* network = ListExtensions::RandomItem(S().networksWithBanner)) {
        network->ShowBanner();
    }
    return true;
}

void AdsManager::HideBanner() {
    for (IHasBanner* network : S().networksWithBanner) {
        network->HideBanner();
    }
}

// Replaces adapters, lists and flag together, so the next Initialize builds them anew. Ad unit ids
// are static members of the adapter classes and survive this.
void AdsManager::Reset() { S() = State{}; }

} // namespace nimbet
