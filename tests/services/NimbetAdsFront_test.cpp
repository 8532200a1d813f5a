/*
 * Tests the static ads front, NimbetAdsManager, over a fake library whose metadata, ad types and
 * network picks are set by each test. An interstitial request first passes the pacing timer of its
 * placement; then the front asks the library for a network, tries the adapter registered under
 * that name and reports the try back, up to ten times. Without a configured library the request
 * goes to the AdsManager fallback instead. The front keeps its state in statics, so StartFront
 * resets it with a new world, and At moves the frame clock that the pacing reads.
 */
#include "tests/services/GameWorldFixture.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/nimbet/AdsManager.h"
#include "services/nimbet/AdsNetworkApplovinMaxSdk.h"
#include "services/nimbet/AdsNetworkUnity.h"
#include "services/nimbet/NimbetAdsManager.h"

namespace shopfloor::testing {
namespace {

using nimbet::NimbetAdsManager;
using services::AdNetworkSdk;
using services::AdOutcome;

// A configured library as the ads front sees it: metadata, the ad types it serves, the networks
// its mediation hands out in turn, and the reports it heard.
struct FakeLibrary {
    // Looked up anew at each question, so a change after Table() is seen too.
    std::map<std::string, std::string> metadata;
    std::set<std::string> types = {"interstitial", "video"};
    // Must hold at least one name, because the pick takes the remainder by its size.
    std::vector<std::string> picks = {"unity_ads"};
    // Counts the picks and wraps around the list, so two names are handed out as first, second,
    // first again.
    size_t next = 0;
    // One line for each try in the order made: ok or fail, the ad type and the network name.
    std::vector<std::string> reports;

    // The functions capture this, so the library has to stay where it is while the front uses the
    // table. Assigning a new FakeLibrary to the same object is fine: the functions then read the
    // new contents.
    nimbet::NimbetAdsLibrary Table() {
        return {
            [] { return true; },
            [this](const std::string& key) { return metadata.count(key) > 0; },
            [this](const std::string& key) -> std::optional<std::string> {
                auto it = metadata.find(key);
                return it == metadata.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            [this](const std::string& type) { return types.count(type) > 0; },
            [this](const std::string&) -> std::pair<int, std::string> {
                const std::string& name = picks[next++ % picks.size()];
                // An empty name plays the part of a mediation that found no network and comes with
                // the id -1.
                return {name.empty() ? -1 : 1, name};
            },
            [this](const std::string& type, const std::string& n) { reports.push_back("ok " + type + " " + n); },
            [this](const std::string& type, const std::string& n) { reports.push_back("fail " + type + " " + n); },
            [this](const std::string& type) -> std::optional<std::vector<nimbet::SupportedAdsNetwork>> {
                // A type that is not served gets no answer at all, which differs from an empty
                // list of networks.
                if (!types.count(type)) {
                    return std::nullopt;
                }
                std::vector<nimbet::SupportedAdsNetwork> out;
                for (const std::string& name : picks) {
                    out.push_back({1, name});
                }
                return out;
            },
        };
    }
};

class NimbetAdsFrontTest : public GameWorldTest {
protected:
    // The front started over the fake library, both networks registered and loaded.
    void StartFront(bool configured = true, AdOutcome outcome = AdOutcome::Shown, bool ageRestricted = false) {
        // The old world goes before the services are reset and the new one comes after. Time
        // starts over as well: a case that ended at 1000 s is followed by one that begins at 60.1
        // s.
        world.reset();
        ResetOutsideServices();
        world = std::make_unique<engine::World>();
        // Set after the reset and before Initialize, so the networks already have this outcome
        // when they load.
        AdNetworkSdk::SetOutcome(outcome);
        // The second network then has no advert to give.
        nimbet::Nimbet::IsAgeRestrictedUser = ageRestricted;
        nimbet::AdsNetworkUnity::GameId = "1234567";
        nimbet::AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Interstitial, "uInter");
        nimbet::AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Rewarded, "uReward");
        nimbet::AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Banner, "uBanner");
        nimbet::AdsNetworkApplovinMaxSdk::SetIdForAdUnit(nimbet::AdsUnits::Interstitial, "mInter");
        nimbet::AdsNetworkApplovinMaxSdk::SetIdForAdUnit(nimbet::AdsUnits::Rewarded, "mReward");
        nimbet::NimbetAdsLibrary table = library.Table();
        if (!configured) {
            // Only this answer changes; the rest of the table still works. What the front does
            // differently therefore comes from the missing configuration alone.
            table.initialized = [] { return false; };
        }
        NimbetAdsManager::UseLibrary(std::move(table));
        // These names have to match the ones in picks. A picked name that is not registered here
        // has no adapter and counts as a failed try.
        NimbetAdsManager::SetIdForAd<nimbet::AdsNetworkUnity>("unity_ads");
        NimbetAdsManager::SetIdForAd<nimbet::AdsNetworkApplovinMaxSdk>("applovin_maxsdk");
        // Comes last, once the library, the ad unit ids and both adapters are in place.
        NimbetAdsManager::Initialize();
        world->StepFrames(5, 0.02f);
    }

    // Takes a time on the world's clock and not a duration, so the times within one test have to
    // rise.
    void At(double time) { world->StepSeconds(time - engine::Time::time, 0.25f); }

    // One interstitial request of the placement, and whether its failure callback ran at once.
    std::pair<bool, int> Ask(const std::string& location) {
        int failures = 0;
        // The failure callback refers to a local variable, so it may run only during this call.
        // Use Ask where a show that has begun does not fail later.
        const bool shown = NimbetAdsManager::ShowInterstitial(nullptr, [&] { ++failures; }, location);
        return {shown, failures};
    }

    FakeLibrary library;
};

TEST_F(NimbetAdsFrontTest, InterstitialPacingFollowsTheMetadataOnTheFrameClock) {
    struct Step {
        double time;
        bool shown;
    };
    struct Case {
        const char* name;
        std::map<std::string, std::string> metadata;
        std::vector<Step> steps;
    };
    // Without keys the first wait and the delay are both 60 s: 30 is too early, 60.1 shows, 100
    // comes only 39.9 s later and is refused, 121 comes 60.9 s later and shows. With a delay of
    // 120 s, 150 is refused after 89.9 s and 181 shows after 120.9 s. The placement's own key goes
    // before the common one, and -1 refuses at any of the tested times. A delay of 0 still leaves
    // the first wait of 60 s.
    const Case cases[] = {
        {"no keys", {}, {{30, false}, {60.1, true}, {100, false}, {121, true}}},
        {"first boot 0", {{"interstitial_first_boot", "0"}}, {{1, true}, {30, false}, {62, true}}},
        {"first boot is a time since the start", {{"interstitial_first_boot", "60"}}, {{200, true}, {230, false}}},
        {"placement switched off", {{"interstitial_gameover_delay", "-1"}}, {{100, false}, {1000, false}}},
        {"one delay for every placement", {{"interstitial_delay", "120"}}, {{60.1, true}, {150, false}, {181, true}}},
        {"the placement's own delay first", {{"interstitial_delay", "120"}, {"interstitial_gameover_delay", "30"}},
         {{60.1, true}, {91, true}}},
        // A broken value falls back to the next key or the default instead of ending the pacing.
        {"broken placement delay", {{"interstitial_gameover_delay", "soon"}}, {{60.1, true}, {100, false}, {121, true}}},
        {"broken delay", {{"interstitial_delay", "1.5"}}, {{60.1, true}, {100, false}, {121, true}}},
        {"broken placement delay over a good one", {{"interstitial_gameover_delay", "x"}, {"interstitial_delay", "120"}},
         {{60.1, true}, {150, false}, {181, true}}},
        {"broken first boot", {{"interstitial_first_boot", "now"}}, {{30, false}, {60.1, true}}},
        {"delay of 0", {{"interstitial_delay", "0"}}, {{30, false}, {60.1, true}, {60.5, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced in place before StartFront, so that no metadata or pick count is left from the
        // previous case.
        library = FakeLibrary{};
        library.metadata = c.metadata;
        StartFront();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.time);
            At(step.time);
            const auto [shown, failures] = Ask("gameover");
            EXPECT_EQ(shown, step.shown);
            EXPECT_EQ(failures, shown ? 0 : 1) << "every refusal says so";
            // Lets a shown advert finish before the next step asks again.
            world->StepFrames(3, 0.02f);
        }
    }
}

TEST_F(NimbetAdsFrontTest, TimeLeftAndTheWatchedVideoReset) {
    library.metadata = {{"interstitial_gameover_delay", "-1"}};
    StartFront();
    EXPECT_EQ(NimbetAdsManager::GetInterstitialTimeLeftToShow("gameover"), -1.0f) << "never asked";
    // Asking is what makes the placement known: the time left reads -1 before this call and 0
    // after it, although nothing was shown.
    EXPECT_FALSE(NimbetAdsManager::CanShowInterstitial("gameover"));
    EXPECT_EQ(NimbetAdsManager::GetInterstitialTimeLeftToShow("gameover"), 0.0f) << "switched off reads 0";

    library = FakeLibrary{};
    StartFront();
    At(300);
    // Starts a full delay of 60 s at 300 s, so the request at 359 s is refused and the one at
    // 360.1 s shows.
    NimbetAdsManager::ResetInterstitialTimer("gameover");
    EXPECT_FLOAT_EQ(NimbetAdsManager::GetInterstitialTimeLeftToShow("gameover"), 60.0f);
    At(359);
    EXPECT_FALSE(Ask("gameover").first);
    At(360.1);
    EXPECT_TRUE(Ask("gameover").first);
}

TEST_F(NimbetAdsFrontTest, TenFailedAttemptsFailOnceAndLeaveTheTimer) {
    struct Case {
        const char* name;
        std::vector<std::string> picks;
        std::string firstReport;
    };
    const Case cases[] = {
        {"the one network cannot show", {"applovin_maxsdk"}, "fail interstitial applovin_maxsdk"},
        {"no pick", {""}, "fail interstitial "},
        {"a network without an adapter", {"other_network"}, "fail interstitial other_network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library = FakeLibrary{};
        library.picks = c.picks;
        // The age restriction leaves applovin_maxsdk without an advert, which the first case
        // relies on. The other two fail because there is no adapter to try.
        StartFront(true, AdOutcome::Shown, true);
        // Past the first wait of 60 s, so a refusal comes from the networks and not from the
        // pacing.
        At(61);
        engine::LogCapture log;
        const auto [shown, failures] = Ask("gameover");
        EXPECT_FALSE(shown);
        // The ten tries are reported to the library one by one, but the caller hears of the
        // failure once.
        EXPECT_EQ(failures, 1);
        // Ends the test on a wrong count, because front() on an empty list is undefined.
        ASSERT_EQ(library.reports.size(), 10u);
        EXPECT_EQ(library.reports.front(), c.firstReport);
        EXPECT_EQ(log.Count("Cant show"), 10);
        EXPECT_TRUE(NimbetAdsManager::CanShowInterstitial("gameover")) << "the timer stays, the next request tries again";
    }
}

TEST_F(NimbetAdsFrontTest, MediationFindsTheNetworkThatCanShowAndReportsEachTry) {
    // The order matters: the restricted network is picked first and fails, so the request succeeds
    // only if the front asks the library again.
    library.picks = {"applovin_maxsdk", "unity_ads"};
    StartFront(true, AdOutcome::Shown, true);
    At(61);
    int completed = 0;
    EXPECT_TRUE(NimbetAdsManager::ShowInterstitial([&] { ++completed; }, nullptr, "gameover"));
    EXPECT_EQ(library.reports,
              (std::vector<std::string>{"fail interstitial applovin_maxsdk", "ok interstitial unity_ads"}));
    EXPECT_FALSE(NimbetAdsManager::CanShowInterstitial("gameover")) << "the timer restarts when a show begins";
    world->StepFrames(3, 0.02f);
    EXPECT_EQ(completed, 1);

    // Two picks have been made, so the turn is back at applovin_maxsdk and the rewarded video
    // meets the same order.
    library.reports.clear();
    // Follows the interstitial at once, so the timer that has just restarted does not hold back a
    // rewarded video.
    EXPECT_TRUE(NimbetAdsManager::ShowRewardedVideo([&] { ++completed; }, nullptr));
    EXPECT_EQ(library.reports, (std::vector<std::string>{"fail video applovin_maxsdk", "ok video unity_ads"}));
    world->StepFrames(3, 0.02f);
    EXPECT_EQ(completed, 2);
}

// Every refused rewarded request reports failure once, whatever refused it.
TEST_F(NimbetAdsFrontTest, ARefusedRewardedVideoAlwaysReportsFailure) {
    // configured and fallbackStarted choose how far the start gets, and videoType tells whether
    // the library serves rewarded videos. line is the log text that shows which check refused the
    // request.
    struct Case {
        const char* name;
        bool configured;
        bool videoType;
        bool fallbackStarted;
        std::vector<std::string> picks;
        const char* line;
    };
    // The first two cases are refused on the way through the library, by the missing ad type and
    // by ten tries without an adapter. The last two reach the fallback, which has not started or
    // has no advert.
    const Case cases[] = {
        {"video not in the configuration", true, false, true, {"unity_ads"}, "video is not enabled for this application!"},
        {"ten failed attempts", true, true, true, {"other_network"}, "Cant show other_network, implementation found: False"},
        {"fallback not started", false, true, false, {"unity_ads"}, "Ads Manager is not initialized!"},
        {"fallback without adverts", false, true, true, {"unity_ads"}, "Rewarded is not loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library = FakeLibrary{};
        library.picks = c.picks;
        if (!c.videoType) {
            library.types = {"interstitial"};
        }
        if (c.fallbackStarted) {
            StartFront(c.configured, AdOutcome::NoneAvailable);
        } else {
            world.reset();
            ResetOutsideServices();
            world = std::make_unique<engine::World>();
            // Only the library is installed here. No adapter is registered and Initialize is not
            // called, so the request ends at the fallback that has not started.
            NimbetAdsManager::UseLibrary(library.Table());
        }
        engine::LogCapture log;
        int completed = 0;
        int failures = 0;
        EXPECT_FALSE(NimbetAdsManager::ShowRewardedVideo([&] { ++completed; }, [&] { ++failures; }));
        // The frames give a late or second callback time to arrive, so the counts below are final.
        world->StepFrames(5, 0.02f);
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(NimbetAdsFrontTest, WithoutAConfigurationTheFallbackServesPacedAsGameover) {
    StartFront(false);
    EXPECT_FALSE(NimbetAdsManager::Initialized());
    At(61);
    engine::LogCapture log;
    // Both callbacks may be null, for a caller that does not need the outcome.
    EXPECT_TRUE(NimbetAdsManager::ShowInterstitial(nullptr, nullptr, "any placement"));
    EXPECT_TRUE(log.Contains("NimbetAdsManager is not initialized!"));
    EXPECT_FALSE(NimbetAdsManager::CanShowInterstitial("gameover")) << "paced as gameover, whatever was asked";
    // The placement that was asked for gets no timer of its own and still reads as never asked.
    EXPECT_EQ(NimbetAdsManager::GetInterstitialTimeLeftToShow("any placement"), -1.0f);
}

// Before the fallback has even started, a paced-through interstitial is still answered.
TEST_F(NimbetAdsFrontTest, AnInterstitialBeforeTheFallbackStartedReportsFailure) {
    // Initialize is left out on purpose; the wait to 61 s below lets the request pass the pacing
    // and reach the fallback.
    NimbetAdsManager::UseLibrary(library.Table());
    At(61);
    engine::LogCapture log;
    const auto [shown, failures] = Ask("gameover");
    EXPECT_FALSE(shown);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.Contains("Ads Manager is not initialized!"));
    // Unlike the ten failed tries through the library, which leave the timer alone, this failure
    // costs the placement a full delay.
    EXPECT_FALSE(NimbetAdsManager::CanShowInterstitial("gameover")) << "the timer restarted all the same";
}

} // namespace
} // namespace shopfloor::testing
