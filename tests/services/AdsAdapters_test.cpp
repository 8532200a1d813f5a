/*
 * Checks two advert adapters against a network whose outcome the test chooses: which callback an
 * ending calls, when a show is refused and how failed loads are retried. NewRun sets the outcome,
 * builds the world and both adapters and starts them, so a test calls it before it uses either
 * one. Answers arrive while the world is stepped, which is why frames pass between a show and the
 * checks on its callbacks.
 */
#include "tests/services/GameWorldFixture.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/nimbet/AdsNetworkApplovinMaxSdk.h"
#include "services/nimbet/AdsNetworkUnity.h"

namespace shopfloor::testing {
namespace {

using nimbet::AdsNetworkApplovinMaxSdk;
using nimbet::AdsNetworkUnity;
using services::AdNetworkSdk;
using services::AdOutcome;

class AdsAdaptersTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        AdsNetworkUnity::GameId = "1234567";
        AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Interstitial, "uInter");
        AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Rewarded, "uReward");
        AdsNetworkUnity::SetAdUnitId(nimbet::AdsUnits::Banner, "uBanner");
        AdsNetworkApplovinMaxSdk::SetIdForAdUnit(nimbet::AdsUnits::Interstitial, "mInter");
        AdsNetworkApplovinMaxSdk::SetIdForAdUnit(nimbet::AdsUnits::Rewarded, "mReward");
    }

    // The world goes before the adapters its queued answers point at.
    void TearDown() override {
        GameWorldTest::TearDown();
        unity.reset();
        max.reset();
    }

    // The old world goes first, while the adapters its queued answers point at still exist. The
    // outcome and the age flag are set before Initialize, because the first loads and the decision
    // to start depend on them. The five frames, 0.1 s in all, let the first answers arrive.
    void NewRun(AdOutcome outcome, bool ageRestricted = false) {
        world.reset();
        ResetOutsideServices();
        world = std::make_unique<engine::World>();
        AdNetworkSdk::SetOutcome(outcome);
        nimbet::Nimbet::IsAgeRestrictedUser = ageRestricted;
        unity = std::make_unique<AdsNetworkUnity>();
        max = std::make_unique<AdsNetworkApplovinMaxSdk>();
        unity->Initialize();
        max->Initialize();
        world->StepFrames(5, 0.02f);
    }

    std::unique_ptr<AdsNetworkUnity> unity;
    std::unique_ptr<AdsNetworkApplovinMaxSdk> max;
};

// How each kind of advert ends on each network: a skipped interstitial still completes, a skipped
// rewarded video grants nothing.
TEST_F(AdsAdaptersTest, EachEndingOfAnAdvertCallsOneCallback) {
    struct Case {
        const char* name;
        bool onMax;
        bool rewarded;
        AdOutcome outcome;
        bool completed;
    };
    const Case cases[] = {
        {"first network, interstitial watched", false, false, AdOutcome::Shown, true},
        {"first network, interstitial skipped", false, false, AdOutcome::Skipped, true},
        {"first network, interstitial failed", false, false, AdOutcome::Failed, false},
        {"first network, video watched", false, true, AdOutcome::Shown, true},
        {"first network, video skipped", false, true, AdOutcome::Skipped, false},
        {"first network, video failed", false, true, AdOutcome::Failed, false},
        {"max, interstitial watched", true, false, AdOutcome::Shown, true},
        {"max, interstitial skipped", true, false, AdOutcome::Skipped, true},
        {"max, interstitial failed", true, false, AdOutcome::Failed, false},
        {"max, video watched", true, true, AdOutcome::Shown, true},
        {"max, video skipped", true, true, AdOutcome::Skipped, false},
        {"max, video failed", true, true, AdOutcome::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(c.outcome);
        int completed = 0;
        int failed = 0;
        auto done = [&] { ++completed; };
        auto fail = [&] { ++failed; };
        nimbet::IHasInterstitial* inter = c.onMax ? static_cast<nimbet::IHasInterstitial*>(max.get()) : unity.get();
        nimbet::IHasRewardedVideo* video = c.onMax ? static_cast<nimbet::IHasRewardedVideo*>(max.get()) : unity.get();
        // The advert is loaded in the failing cases too: Failed strikes when it is shown, not when
        // it is loaded.
        ASSERT_TRUE(c.rewarded ? video->HasRewardedVideo() : inter->HasInterstitial());
        // True means that the show was accepted; a failure still comes later through the second
        // callback.
        EXPECT_TRUE(c.rewarded ? video->ShowRewardedVideo(done, fail) : inter->ShowInterstitial(done, fail));
        world->StepFrames(5, 0.02f);
        EXPECT_EQ(completed, c.completed ? 1 : 0);
        EXPECT_EQ(failed, c.completed ? 0 : 1);
        // The next advert of that kind is loaded again.
        EXPECT_TRUE(c.rewarded ? video->HasRewardedVideo() : inter->HasInterstitial());
    }
}

TEST_F(AdsAdaptersTest, AShowWhileTheFirstNetworkPlaysIsRefusedWithoutACallback) {
    NewRun(AdOutcome::Shown);
    int calls = 0;
    EXPECT_TRUE(unity->ShowInterstitial([&] { ++calls; }, [&] { ++calls; }));
    engine::LogCapture log;
    // This show would add 10, so a total of 1 proves one callback from the first show and none
    // from the refused one; 11 would mean that both had answered.
    EXPECT_FALSE(unity->ShowRewardedVideo([&] { calls += 10; }, [&] { calls += 10; }));
    EXPECT_TRUE(log.Contains("Already showing ad, skipping"));
    world->StepFrames(5, 0.02f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdsAdaptersTest, LoadRetriesWaitLongerAfterEachFailureInARow) {
    struct Case {
        int failures;
        double delay;
    };
    // The delay is 2 to the power of the failures, held between 2 and 64: 0 still waits 2 s, 3
    // waits 8 s, and 1000 stays at 64 s.
    const Case cases[] = {{0, 2}, {1, 2}, {2, 4}, {3, 8}, {6, 64}, {7, 64}, {1000, 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdsNetworkApplovinMaxSdk::RetryDelay(c.failures), c.delay) << c.failures;
    }

    // Offline: the network has nothing to give. Loads at 0, 2, 6, 14, 30, 62, 126, 190, 254 s per
    // kind, not one every frame.
    NewRun(AdOutcome::NoneAvailable);
    AdNetworkSdk& sdk = AdNetworkSdk::Get("applovin_maxsdk");
    const int before = sdk.loads;
    world->StepSeconds(300.0, 0.1f);
    // The load at 0 s came during NewRun, before the count was taken. That leaves 8 per kind
    // within 300 s, as the next would fall at 318 s, so two kinds give 16.
    EXPECT_EQ(sdk.loads - before, 2 * 8);
    EXPECT_FALSE(max->HasRewardedVideo());

    // Back online: the next retry loads, and a load resets the wait to its first step.
    AdNetworkSdk::SetOutcome(AdOutcome::Shown);
    // 70 s is longer than the longest wait of 64 s, so a retry of either kind falls inside it.
    world->StepSeconds(70.0, 0.1f);
    ASSERT_TRUE(max->HasRewardedVideo());
    ASSERT_TRUE(max->HasInterstitial());
    AdNetworkSdk::SetOutcome(AdOutcome::NoneAvailable);
    max->PreloadRewardedVideos();
    // The preload's own load must be counted before this point. In the 2.5 s that follow only the
    // 2 s retry fits, since the one after it waits 4 s more, and the loaded interstitial adds
    // none.
    const int afterOnline = sdk.loads;
    world->StepSeconds(2.5, 0.1f);
    EXPECT_EQ(sdk.loads - afterOnline, 1) << "retried after 2 s, not after the 64 s reached offline";
}

TEST_F(AdsAdaptersTest, AnAgeRestrictedPlayerNeverStartsTheSecondNetwork) {
    // Capture starts before NewRun because the message is logged while the adapters initialize
    // there.
    engine::LogCapture log;
    NewRun(AdOutcome::Shown, true);
    EXPECT_TRUE(log.Contains("MaxSdk Is Age Restricted User so ignore initialize"));
    // Over 200 s a retry or a late start would have had time to initialize the network.
    world->StepSeconds(200.0, 0.25f);
    EXPECT_FALSE(AdNetworkSdk::Get("applovin_maxsdk").initialized);
    int failed = 0;
    EXPECT_FALSE(max->ShowRewardedVideo(nullptr, [&] { ++failed; }));
    EXPECT_EQ(failed, 0) << "a show that returns false calls neither";
    EXPECT_TRUE(unity->HasRewardedVideo()) << "the other network still serves";
}

} // namespace
} // namespace shopfloor::testing
