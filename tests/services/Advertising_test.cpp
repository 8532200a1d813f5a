#include "tests/services/GameWorldFixture.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/AdvertisingManager.h"
#include "services/nimbet/AdsManager.h"
#include "services/nimbet/NimbetAdsManager.h"

namespace shopfloor::testing {
namespace {

using services::AdNetworkSdk;
using services::AdOutcome;
using services::AdvertisingManager;
using services::RewardedType;

class AdvertisingTest : public GameWorldTest {
protected:
    // Advertising started as the game starts it once consent is settled, its networks loaded.
    AdvertisingManager* StartAds() {
        ads = world->CreateGameObject("Ads")->AddComponent<AdvertisingManager>();
        ads->OnRewardedShown.Add([this](RewardedType type, int amount) { shown.emplace_back(type, amount); });
        ads->OnRewardedFailure.Add([this](RewardedType type) { failed.push_back(type); });
        ads->InitAds();
        world->StepFrames(5, 0.02f);
        EXPECT_TRUE(nimbet::AdsManager::Initialized());
        return ads;
    }

    // A fresh world whose ad networks answer every request with this outcome, advertising started.
    void RestartAds(AdOutcome outcome) {
        world.reset();
        ResetOutsideServices();
        world = std::make_unique<engine::World>();
        shown.clear();
        failed.clear();
        AdNetworkSdk::SetOutcome(outcome);
        StartAds();
    }

    int Shows() {
        return static_cast<int>(AdNetworkSdk::Get("unity_ads").shows.size() +
                                AdNetworkSdk::Get("applovin_maxsdk").shows.size());
    }

    AdvertisingManager* ads = nullptr;
    std::vector<std::pair<RewardedType, int>> shown;
    std::vector<RewardedType> failed;
};

TEST_F(AdvertisingTest, InterstitialsWaitForTheNextMultipleOfCheckoutsAndTheTimePacing) {
    LoadSavedGame();
    SetSaved("Checkouts", 25);
    saver->SaveData();
    StartAds();
    EXPECT_EQ(ads->nextChecks, 10);
    saver->LoadData(false);
    EXPECT_EQ(ads->nextChecks, 30) << "the next multiple of 10 above the saved 25";

    EXPECT_FALSE(ads->TryShowInterstitial(29));
    // The first interstitial may show from 60 s after the start only.
    SetSaved("Checkouts", 30);
    EXPECT_FALSE(ads->TryShowInterstitial(30));
    EXPECT_EQ(ads->nextChecks, 30) << "a refused interstitial is asked for again at the next checkout";
    EXPECT_EQ(Shows(), 0);

    world->StepSeconds(61.0 - engine::Time::time, 0.25f);
    EXPECT_TRUE(ads->TryShowInterstitial(30));
    EXPECT_EQ(ads->nextChecks, 40) << "strictly above the saved 30";
    EXPECT_EQ(Shows(), 1);

    SetSaved("Checkouts", 40);
    EXPECT_FALSE(ads->TryShowInterstitial(40)) << "each shown one blocks the next for 60 s";
    world->StepSeconds(61.0, 0.25f);
    EXPECT_TRUE(ads->TryShowInterstitial(40));
    EXPECT_EQ(ads->nextChecks, 50);
}

// A saved count near the top of the int range: the next multiple is computed without overflow
// (the sanitizer build stops on it) and held at the top where it does not fit.
TEST_F(AdvertisingTest, TheNextInterstitialOfAnExtremeSavedCountStaysInRange) {
    struct Case {
        int checkouts;
        int every;
        int next;
    };
    const Case cases[] = {
        {INT_MAX, 10, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 7, 10, INT_MAX},
        {INT_MAX - 8, 10, INT_MAX - 7},
        {INT_MIN, 10, INT_MIN + 18},
        // An interval of 0 or below asks at every checkout and never divides by it.
        {INT_MIN, -1, 0},
        {25, 0, 0},
        {25, -10, 0},
    };
    LoadSavedGame();
    StartAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.checkouts) + " checkouts, every " + std::to_string(c.every));
        ads->interstitalEveryCheckouts = c.every;
        SetSaved("Checkouts", c.checkouts);
        saver->SaveData();
        saver->LoadData(false);
        EXPECT_EQ(ads->nextChecks, c.next);
    }
}

TEST_F(AdvertisingTest, AWatchedVideoPostponesTheNextInterstitialByAFullDelay) {
    StartAds();
    world->StepSeconds(100.0, 0.25f);
    nimbet::NimbetAdsManager::ResetInterstitialTimer(AdvertisingManager::InterstitialPlacement);
    EXPECT_FLOAT_EQ(nimbet::NimbetAdsManager::GetInterstitialTimeLeftToShow("gameover"), 60.0f);
    EXPECT_FALSE(nimbet::NimbetAdsManager::CanShowInterstitial("gameover"));
    world->StepSeconds(60.0, 0.25f);
    EXPECT_TRUE(nimbet::NimbetAdsManager::CanShowInterstitial("gameover"));
    EXPECT_EQ(nimbet::NimbetAdsManager::GetInterstitialTimeLeftToShow("never asked"), -1.0f);
}

TEST_F(AdvertisingTest, RewardedVideoReportsItsOutcomeWithTheRequest) {
    struct Case {
        const char* name;
        AdOutcome outcome;
        bool success;
        const char* line;
    };
    const Case cases[] = {
        {"watched", AdOutcome::Shown, true, "Showing ad, mute audio here, etc."},
        {"failed while playing", AdOutcome::Failed, false, "Showing ad, mute audio here, etc."},
        {"no advert to give", AdOutcome::NoneAvailable, false, "Ad wont show"},
        // Closed before its end on either network: nothing is granted.
        {"skipped", AdOutcome::Skipped, false, "Showing ad, mute audio here, etc."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartAds(c.outcome);
        engine::LogCapture log;

        ads->ShowReawardedVideo(RewardedType::ADDITIONAL_DOLLARS_10, 25);
        EXPECT_TRUE(log.Contains("Showing rewarded video ADDITIONAL_DOLLARS_10 25"));
        EXPECT_TRUE(log.Contains(c.line));
        world->StepFrames(5, 0.02f);

        using Shown = std::vector<std::pair<RewardedType, int>>;
        EXPECT_EQ(shown, (c.success ? Shown{{RewardedType::ADDITIONAL_DOLLARS_10, 25}} : Shown{}));
        EXPECT_EQ(failed, c.success ? std::vector<RewardedType>{}
                                    : std::vector<RewardedType>{RewardedType::ADDITIONAL_DOLLARS_10});
        EXPECT_EQ(log.Count("Rewarded video failed"), c.success ? 0 : 1);
    }
}

// Two open requests (one on each network): each outcome reports its own kind and amount, so the
// game grants what each video was watched for.
TEST_F(AdvertisingTest, TwoOpenRequestsEachReportTheirOwn) {
    struct Case {
        const char* name;
        AdOutcome outcome;
    };
    const Case cases[] = {{"watched", AdOutcome::Shown}, {"failed", AdOutcome::Failed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartAds(c.outcome);
        ads->ShowReawardedVideo(RewardedType::ADDITIONAL_PREMIUM_10, 3);
        ads->ShowReawardedVideo(RewardedType::SPEED_UP_DEILIVERY, 0);
        EXPECT_EQ(Shows(), 2);
        EXPECT_EQ(ads->rewardedType, RewardedType::SPEED_UP_DEILIVERY);
        world->StepFrames(5, 0.02f);
        std::sort(shown.begin(), shown.end());
        std::sort(failed.begin(), failed.end());
        using Shown = std::vector<std::pair<RewardedType, int>>;
        const bool ok = c.outcome == AdOutcome::Shown;
        const Shown both = {{RewardedType::SPEED_UP_DEILIVERY, 0}, {RewardedType::ADDITIONAL_PREMIUM_10, 3}};
        const std::vector<RewardedType> bothKinds = {RewardedType::SPEED_UP_DEILIVERY, RewardedType::ADDITIONAL_PREMIUM_10};
        EXPECT_EQ(shown, ok ? both : Shown{});
        EXPECT_EQ(failed, ok ? std::vector<RewardedType>{} : bothKinds);
    }
}

// The remote interval replaces the authored one; one that is not a whole number asks at every
// checkout instead of dividing by zero. The library's metadata comes from a real loopback
// configuration in the facade's tests; here its answer arrives through the handler itself.
TEST_F(AdvertisingTest, ALibraryWithoutItsConfigurationKeepsTheAuthoredInterval) {
    LoadSavedGame();
    SetSaved("Checkouts", 12);
    saver->SaveData();
    StartAds();
    ads->interstitalEveryCheckouts = 5;
    engine::LogCapture log;
    ads->NimbetInited(false);
    EXPECT_TRUE(log.Contains("On Nimbet Initialization Completed, success: False"));
    EXPECT_EQ(ads->interstitalEveryCheckouts, 5);
    EXPECT_EQ(ads->nextChecks, 10) << "unchanged until the data or a shown interstitial recompute it";
    ads->SetNextChecks();
    EXPECT_EQ(ads->nextChecks, 15);
}

} // namespace
} // namespace shopfloor::testing
