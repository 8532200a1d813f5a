/*
 * Feeds the ad settings to the library and limits interstitials by the number of completed
 * checkouts. InitAds passes on the age flag and unit ids, subscribes and starts the library;
 * NimbetInited may then replace the interval from metadata. SetNextChecks turns the interval and
 * the saved count into the threshold nextChecks, which TryShowInterstitial compares with and moves
 * on after an ad. Rewarded videos take a separate path that ends in one of two events.
 */
#include "services/AdvertisingManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "services/consent/NBT_Usercentrics_Manager.h"
#include "services/nimbet/AdsNetworkApplovinMaxSdk.h"
#include "services/nimbet/AdsNetworkUnity.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetAdsManager.h"

namespace shopfloor::services {

namespace {
// Lists the authored settings and the two test calls. nextChecks and the last reward are run-time
// state and stay out.
const auto registration = engine::RegisterComponent<AdvertisingManager>("AdvertisingManager")
                              .Field("interstitalEveryCheckouts", &AdvertisingManager::interstitalEveryCheckouts)
                              .Field("checksKey", &AdvertisingManager::checksKey)
                              .Field("unityGameId", &AdvertisingManager::unityGameId)
                              .Field("unityInterstitialUnit", &AdvertisingManager::unityInterstitialUnit)
                              .Field("unityRewardedUnit", &AdvertisingManager::unityRewardedUnit)
                              .Field("unityBannerUnit", &AdvertisingManager::unityBannerUnit)
                              .Field("maxInterstitialUnit", &AdvertisingManager::maxInterstitialUnit)
                              .Field("maxRewardedUnit", &AdvertisingManager::maxRewardedUnit)
                              .Field("nimbetAppKey", &AdvertisingManager::nimbetAppKey)
                              .Method("ShowInterstitialTest", &AdvertisingManager::ShowInterstitialTest)
                              .Method("ShowRewardedTest", &AdvertisingManager::ShowRewardedTest);
} // namespace

void AdvertisingManager::OnDestroy() {
    // Both events are static and outlive this object, so a handler left behind would be called on
    // a destroyed manager. The flag skips the removal when InitAds never ran.
    if (subscribed_) {
        nimbet::Nimbet::OnInitializationCompleted.Remove(this, &AdvertisingManager::NimbetInited);
        DataSaver::OnDataLoaded.Remove(this, &AdvertisingManager::SetNextChecks);
    }
}

// The age flag and the ids are set before Initialize, so the library has them when it starts.
// NimbetInited is added first as well, so a completion raised inside Initialize is not missed. The
// age flag comes from the consent answer, which must therefore be known by now.
void AdvertisingManager::InitAds() {
    nimbet::Nimbet::SetIsAgeRestrictedUser(!NBT_Usercentrics_Manager::IsUserAdult());
    nimbet::Nimbet::OnInitializationCompleted.Add(this, &AdvertisingManager::NimbetInited);
    // One flag covers both subscriptions, because the second one is made further down in this same
    // call.
    subscribed_ = true;
    engine::Log::Info("Initiating Nimbet");

    nimbet::AdsNetworkUnity::GameId = unityGameId;
    nimbet::AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Interstitial, unityInterstitialUnit);
    nimbet::AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Rewarded, unityRewardedUnit);
    nimbet::AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Banner, unityBannerUnit);
    nimbet::NimbetAdsManager::SetIdForAd<nimbet::AdsNetworkUnity>(nimbet::AdsNetworkUnity::NetworkName);

    nimbet::AdsNetworkApplovinMaxSdk::SetIdForAdUnit(nimbet::AdsUnits::Interstitial, maxInterstitialUnit);
    nimbet::AdsNetworkApplovinMaxSdk::SetIdForAdUnit(nimbet::AdsUnits::Rewarded, maxRewardedUnit);
    nimbet::NimbetAdsManager::SetIdForAd<nimbet::AdsNetworkApplovinMaxSdk>(nimbet::AdsNetworkApplovinMaxSdk::NetworkName);

    nimbet::Nimbet::Initialize(nimbetAppKey, false);
    // Data loaded before this point keeps nextChecks as it is until the library or a shown
    // interstitial recomputes it.
    DataSaver::OnDataLoaded.Add(this, &AdvertisingManager::SetNextChecks);
}

// Sets the threshold to the next multiple of the interval strictly above the saved count. With an
// interval of 10, a count of 19 gives 20 and a count of 20 gives 30. Without loaded data the count
// is taken as 0, which gives one full interval.
void AdvertisingManager::SetNextChecks() {
    DataSaver* saver = DataSaver::Instance();
    const int checks = saver && saver->IsDataLoaded() ? saver->GetCheckouts() : 0;
    // Wide, as the saved count may sit at the top of the int range: the next multiple is then
    // held at the top.
    // An interval of 0 (or a broken negative one) asks at every checkout and never divides by it.
    const int64_t n = interstitalEveryCheckouts;
    // With a count of 2147483647 and an interval of 10 the product is 2147483650, just past the
    // int range, so it is clamped to 2147483647.
    nextChecks = n <= 0 ? 0 : static_cast<int>(std::clamp<int64_t>(n * (checks / n + 1), INT_MIN, INT_MAX));
}

void AdvertisingManager::NimbetInited(bool success) {
    engine::Log::Info(std::string("On Nimbet Initialization Completed, success: ") + (success ? "True" : "False"));
    // A failed start or a missing key keeps the current interval. After a change the threshold is
    // recomputed at once, or it would still follow the old interval: at 12 checkouts, going from
    // 10 to 5 moves it from 20 to 15.
    if (success && nimbet::Nimbet::HasMetadataKey(checksKey)) {
        interstitalEveryCheckouts = nimbet::Nimbet::GetMetadataValue(checksKey, 0);
        SetNextChecks();
    }
}

bool AdvertisingManager::ShowInterstitialOfPlacement() {
    // The callbacks may run after this object is gone, so they hold a handle and test it before
    // the call.
    engine::Handle<AdvertisingManager> self(this);
    return nimbet::NimbetAdsManager::ShowInterstitial(
        [self] {
            if (self) {
                self->onInter();
            }
        },
        [self] {
            if (self) {
                self->onInterFailed();
            }
        },
        InterstitialPlacement);
}

bool AdvertisingManager::TryShowInterstitial(int checks) {
    if (checks < nextChecks) {
        return false;
    }
    // A refused ad leaves nextChecks alone, so the next checkout tries again. If 10 is refused and
    // 11 succeeds, the new threshold is 20. It is computed from the saved count, not from the
    // argument.
    if (!ShowInterstitialOfPlacement()) {
        return false;
    }
    SetNextChecks();
    return true;
}

// Leaves nextChecks untouched, so an ad shown this way does not put off the counted one.
bool AdvertisingManager::TryShowInterstitial() { return ShowInterstitialOfPlacement(); }

void AdvertisingManager::ShowReawardedVideo(RewardedType type, int newRew) {
    currentReward = newRew;
    rewardedType = type;
    engine::Log::Info("Showing rewarded video " + RewardedTypeName(type) + " " + std::to_string(newRew));
    engine::Handle<AdvertisingManager> self(this);
    // The return value only selects the log line. No event is raised here when it is false; the
    // events come from the callbacks alone.
    const bool showing = nimbet::NimbetAdsManager::ShowRewardedVideo(
        [self, type, newRew] {
            if (self) {
                self->RewardedSuccess(type, newRew);
            }
        },
        [self, type] {
            if (self) {
                self->RewardedFailed(type);
            }
        });
    engine::Log::Info(showing ? "Showing ad, mute audio here, etc." : "Ad wont show");
}

void AdvertisingManager::RewardedSuccess(RewardedType type, int amount) { OnRewardedShown.Raise(type, amount); }

void AdvertisingManager::RewardedFailed(RewardedType type) {
    engine::Log::Info("Rewarded video failed");
    OnRewardedFailure.Raise(type);
}

// Both tests pass null callbacks, so they raise no reward events and change neither the threshold
// nor the remembered reward.
void AdvertisingManager::ShowInterstitialTest() { nimbet::NimbetAdsManager::ShowInterstitial(nullptr, nullptr, InterstitialPlacement); }
void AdvertisingManager::ShowRewardedTest() { nimbet::NimbetAdsManager::ShowRewardedVideo(nullptr, nullptr); }

} // namespace shopfloor::services
