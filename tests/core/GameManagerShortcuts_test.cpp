/*
 * Exercises the manager's small services in a running world: delayed actions, the store status
 * hint, rewards for watched videos and the swap of post-processing looks. Most tests start from a
 * world whose build has finished, then step it by hand so that frame counts and game time are
 * exact. Results are read from counters, the saver's balances, the volume's shared profile and
 * captured log lines. The hint test builds its own worlds instead, because its inputs have to be
 * in the save before the load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "GameManagerFixture.h"
#include "engine/render/Volume.h"

namespace shopfloor::testing {
namespace {

class ShortcutsTest : public GameManagerTest {
public:
    // The base set-up comes first, then a world is built to completion. A build that does not
    // finish is a fatal failure here, so the test body is skipped. Consent is left unsettled; a
    // test that needs it settles it itself.
    void SetUp() override {
        GameManagerTest::SetUp();
        NewWorld();
        ASSERT_TRUE(StepUntilBuilt());
    }
};

TEST_F(ShortcutsTest, FrameDelaysRunInsideTheCallOrThatManyFramesLater) {
    int ran = 0;
    manager->DelayedFrameAction(0, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // A negative delay acts like zero: the action has run by the time the call returns.
    manager->DelayedFrameAction(-3, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    manager->DelayedFrameAction(2, [&] { ++ran; });
    // With a delay of 2 the first step must leave the counter at 2 and the second must raise it to
    // 3, so the frame of the call itself is not counted.
    world->Step(kStep);
    EXPECT_EQ(ran, 2);
    world->Step(kStep);
    EXPECT_EQ(ran, 3);
    // An empty action is skipped.
    manager->DelayedFrameAction(0, nullptr);
    manager->DelayedFrameAction(1, nullptr);
    world->StepFrames(2, kStep);
    EXPECT_EQ(ran, 3);
}

TEST_F(ShortcutsTest, TimedDelaysWaitTheirGameTime) {
    int ran = 0;
    manager->DelayedAction(0.5f, [&] { ++ran; });
    manager->DelayedAction(0.5f, nullptr);
    // 0.4 s is short of the 0.5 s delay and the next 0.2 s brings the total to 0.6 s. The margins
    // on both sides keep the result independent of where the frame boundaries fall.
    world->StepSeconds(0.4, kStep);
    EXPECT_EQ(ran, 0);
    world->StepSeconds(0.2, kStep);
    EXPECT_EQ(ran, 1);
}

TEST_F(ShortcutsTest, ADelayedActionOfADestroyedObjectDoesNothing) {
    engine::GameObject* target = world->CreateGameObject("Target");
    engine::GameObject* kept = world->CreateGameObject("Kept");
    // The actions add 1, 10, 100 and 1000, so the sum tells which of them ran. The expected 100
    // means the kept object's action alone.
    int ran = 0;
    manager->DelayedAction(0.2f, target, [&] { ran += 1; });
    manager->DelayedFrameAction(2, target, [&] { ran += 10; });
    manager->DelayedAction(0.2f, kept, [&] { ran += 100; });
    engine::Destroy(target);
    // Going away within this frame counts as gone.
    manager->DelayedFrameAction(0, target, [&] { ran += 1000; });
    world->StepSeconds(0.5, kStep);
    EXPECT_EQ(ran, 100);
}

TEST_F(ShortcutsTest, DelaysStopWithTheManager) {
    int ran = 0;
    manager->DelayedAction(0.2f, [&] { ++ran; });
    // These delays have no target object, so their lifetime is that of the manager's own object.
    engine::Destroy(manager->gameObject());
    world->StepSeconds(0.5, kStep);
    EXPECT_EQ(ran, 0);
}

struct HintCase {
    float dayTime;
    int tutorialStep;
    std::optional<std::string> key;
};

// Built on the base fixture because the loop writes a save and makes a new world for each case. At
// 79200, the end of the day, the night hint wins even at tutorial step 0. By day at 30000, step 9
// gives no hint and step 10 gives the closed-store hint.
TEST_F(GameManagerTest, TheStoreStatusHintPutsTheNightFirst) {
    for (const HintCase& c : {HintCase{79200.0f, 0, "HINT_NO_NEW_CUSTOMERS"}, HintCase{30000.0f, 9, std::nullopt},
                              HintCase{30000.0f, 10, "HINT_STORE_CLOSED"}}) {
        WriteSave([&](engine::SaveDatabase& db) {
            db.Set("PlayerData", "Player", "DayTime", c.dayTime);
            db.Set("PlayerData", "Player", "TutorialStep", c.tutorialStep);
        });
        NewWorld();
        ASSERT_TRUE(StepUntilBuilt());
        EXPECT_EQ(manager->StoreStatusHintKey(true), c.key) << c.dayTime << " step " << c.tutorialStep;
    }
}

TEST_F(ShortcutsTest, ARewardedVideoPostponesTheInterstitialThenGrantsTheRequestedAmount) {
    SettleConsent();
    const float dollars = saver->GetDollars();
    ASSERT_EQ(nimbet::NimbetAdsManager::GetInterstitialTimeLeftToShow("gameover"), -1.0f);
    // Starts at the same -1 the timer reports before the reward. The later check therefore fails
    // both if the money handler never ran and if it ran before the interstitial was postponed.
    float timerWhenCredited = -1.0f;
    manager->OnMoneyChanged.Add(
        [&](float) { timerWhenCredited = nimbet::NimbetAdsManager::GetInterstitialTimeLeftToShow("gameover"); });
    engine::LogCapture log;
    // Through the ads manager's success event, as a watched video reports it.
    services::AdvertisingManager::Instance()->OnRewardedShown.Raise(services::RewardedType::ADDITIONAL_DOLLARS_10, 25);
    EXPECT_FLOAT_EQ(saver->GetDollars(), dollars + 25.0f);
    EXPECT_NE(timerWhenCredited, -1.0f);
    EXPECT_TRUE(log.Contains("ShowDollarsChange: 25 "));
    // Calls the handler directly instead of through the event. The amount passed in, 7, is what
    // gets credited, although the kind's name says 10.
    manager->OnRewardedSuccess(services::RewardedType::ADDITIONAL_PREMIUM_10, 7);
    EXPECT_EQ(saver->GetPremium(), 7);
    // A failure or an unknown kind grants nothing.
    services::AdvertisingManager::Instance()->OnRewardedFailure.Raise(services::RewardedType::ADDITIONAL_DOLLARS_10);
    manager->OnRewardedSuccess(static_cast<services::RewardedType>(9), 7);
    EXPECT_FLOAT_EQ(saver->GetDollars(), dollars + 25.0f);
    EXPECT_EQ(saver->GetPremium(), 7);
}

TEST_F(ShortcutsTest, TheSalonLooksSwapTheVolumeProfile) {
    auto* volume = world->CreateGameObject("Volume")->AddComponent<engine::Volume>();
    manager->volume = volume;
    auto profile = [](const char* name) {
        return engine::VolumeProfile::LoadFromFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/postprocessing/" + name + ".json");
    };
    manager->volumeProfileDefault = profile("Default");
    manager->volumeProfileHairing = profile("Hairing");
    manager->volumeProfileTattooing = profile("Tattooing");
    manager->SetVolumeProfileHairing(true);
    ASSERT_TRUE(volume->sharedProfile);
    EXPECT_EQ(volume->sharedProfile->name, "Hairing");
    manager->SetVolumeProfileTattooing(true);
    EXPECT_EQ(volume->sharedProfile->name, "Tattooing");
    // Switching one look off goes to the default profile. It does not bring back an earlier look,
    // and it does so even though the tattooing look was the one showing.
    manager->SetVolumeProfileHairing(false);
    EXPECT_EQ(volume->sharedProfile->name, "Default");

    // A missing profile keeps the look; a missing volume is reported.
    engine::LogCapture log;
    manager->volumeProfileTattooing = nullptr;
    manager->SetVolumeProfileTattooing(true);
    EXPECT_EQ(volume->sharedProfile->name, "Default");
    EXPECT_TRUE(log.Contains("profile is missing"));
    // The component still exists in the world; clearing the manager's pointer is enough to reach
    // the reported case.
    manager->volume = nullptr;
    manager->SetVolumeProfileHairing(true);
    EXPECT_TRUE(log.Contains("no post-processing volume"));
}

} // namespace
} // namespace shopfloor::testing
