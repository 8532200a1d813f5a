/*
 * One source playing a one-second clip is taken through play, pause, pitch, loop, disabling and
 * destruction. Time moves only when the world is stepped, so each position can be worked out by
 * hand as the time played multiplied by the pitch. The tests compare that position and the
 * predicted end time with what the source reports, and read the device for the sources now playing
 * and the log of starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Frames of 1/8 s keep every engine time exact.
constexpr float kFrame = 0.125f;

class AudioSourceTest : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in declaration order, and the source
    // below is created from it.
    World world;
    AudioSource* source = world.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    // One second at 8 kHz.
    std::shared_ptr<const AudioClip> second = AudioClip::Create("second", 8000, 1, 8000);
    AudioDevice& device = AudioDevice::Current();

    void SetUp() override { source->SetClip(second); }
};

TEST_F(AudioSourceTest, PlayPauseResumeAndStopKeepThePosition) {
    // Moves the clock off zero, so a start time of 0.125 cannot be mistaken for a default.
    world.Step(kFrame);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->startedAt(), 0.125);
    world.StepFrames(2, kFrame);
    EXPECT_DOUBLE_EQ(source->time(), 0.25);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Engine time goes from 0.375 to 0.875 while the position stays put.
    world.StepFrames(4, kFrame);
    EXPECT_DOUBLE_EQ(source->time(), 0.25);
    // A paused source has no end time, since nobody knows when it will resume.
    EXPECT_FALSE(source->EndTime());

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // 0.75 s left from engine time 0.875.
    EXPECT_DOUBLE_EQ(*source->EndTime(), 1.625);
    world.Step(kFrame);
    EXPECT_DOUBLE_EQ(source->time(), 0.375);

    // Unlike a pause, a stop gives up the position.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    // Nothing to resume after a stop; a new play starts from the beginning.
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    world.Step(kFrame);
    EXPECT_DOUBLE_EQ(source->time(), 0.125);
}

TEST_F(AudioSourceTest, AClipEndsOnTimeForItsPitchAndTimeScaleDoesNotMatter) {
    // At double speed the one-second clip lasts 0.5 s, which is four frames.
    source->SetPitch(2.0f);
    source->Play();
    Time::timeScale = 0.0f; // paused game, sound goes on
    ASSERT_TRUE(source->EndTime());
    EXPECT_DOUBLE_EQ(*source->EndTime(), 0.5);
    // Three frames are 0.375 s, and twice that is 0.75 s into the clip. The fourth frame reaches
    // 1.0 and ends it.
    world.StepFrames(3, kFrame);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0.75);
    EXPECT_EQ(device.PlayingSources(), std::vector<AudioSource*>{source});
    world.Step(kFrame);
    EXPECT_FALSE(source->isPlaying());
    // Running out resets the position just as a stop does.
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    EXPECT_TRUE(device.PlayingSources().empty());
}

TEST_F(AudioSourceTest, APitchChangeWhilePlayingCountsFromTheChange) {
    source->Play();
    world.StepFrames(2, kFrame); // at 0.25 s into the clip
    // The 0.25 s already played must be kept at the old speed. Applying the new pitch to the whole
    // elapsed time would put the position at 0.75.
    source->SetPitch(3.0f);
    // 0.75 s of clip left at three times the speed.
    EXPECT_DOUBLE_EQ(*source->EndTime(), 0.5);
    world.Step(kFrame);
    // 0.25 plus one frame at triple speed: 0.25 + 3 * 0.125 = 0.625.
    EXPECT_DOUBLE_EQ(source->time(), 0.625);
    source->SetPitch(10.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 3.0f);
    // Pitch zero freezes the position but does not stop the source, even over 2.5 s.
    source->SetPitch(0.0f);
    world.StepFrames(20, kFrame);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0.625);
    // Backwards from where it is, ending at the start.
    source->SetPitch(-1.0f);
    // 23 frames have passed, so engine time is 2.875, and playing 0.625 s backwards ends at 3.5.
    EXPECT_DOUBLE_EQ(*source->EndTime(), 3.5);
    world.StepFrames(4, kFrame);
    EXPECT_DOUBLE_EQ(source->time(), 0.125);
    world.Step(kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingAndEndsAfterLoopIsTurnedOff) {
    source->SetLoop(true);
    source->Play();
    world.StepFrames(20, kFrame); // 2.5 s
    EXPECT_TRUE(source->isPlaying());
    // Two full passes are dropped from 2.5 s, leaving 0.5.
    EXPECT_DOUBLE_EQ(source->time(), 0.5);
    // A looping source has no end time.
    EXPECT_FALSE(source->EndTime());
    source->SetLoop(false);
    // It finishes the pass it is in.
    EXPECT_DOUBLE_EQ(*source->EndTime(), 3.0);
    // Three frames reach 2.875, just short of the end, and the fourth lands on 3.0.
    world.StepFrames(3, kFrame);
    EXPECT_TRUE(source->isPlaying());
    world.Step(kFrame);
    EXPECT_FALSE(source->isPlaying());
    // Turning loop on after the end does not bring it back.
    source->SetLoop(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TheDeviceLogsEveryStartWithItsSettings) {
    auto* ui = world.CreateGameObject("UI")->AddComponent<AudioSource>();
    // 4000 samples at 8 kHz last 0.5 s, so the click is still sounding at the final check.
    auto click = AudioClip::Create("click", 4000, 1, 8000);
    ui->SetClip(click);
    ui->SetVolume(0.5f);
    ui->SetMute(true);
    world.Step(kFrame);
    ui->Play();
    ui->Play(); // a second click replaces the first on the same source
    source->SetLoop(true);
    source->SetPitch(1.5f);
    // Above the limit on purpose: the record must show the clamped 1.0, not the 2.0 asked for.
    source->SetVolume(2.0f);
    world.Step(kFrame);
    source->Play();
    // Two clicks and one start of the music. The replaced click keeps its record.
    ASSERT_EQ(device.History().size(), 3u);
    const AudioPlayRecord& first = device.History()[0];
    EXPECT_EQ(first.clip, "click");
    EXPECT_EQ(first.source, "UI");
    EXPECT_DOUBLE_EQ(first.time, 0.125);
    EXPECT_EQ(first.frame, 1);
    EXPECT_FLOAT_EQ(first.volume, 0.5f);
    EXPECT_TRUE(first.mute);
    EXPECT_EQ(device.History()[1].frame, 1);
    const AudioPlayRecord& music = device.History()[2];
    EXPECT_EQ(music.source, "Speaker");
    EXPECT_EQ(music.frame, 2);
    EXPECT_FLOAT_EQ(music.pitch, 1.5f);
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
    EXPECT_TRUE(music.loop);
    EXPECT_FALSE(music.mute);
    // A muted source still plays, silently.
    EXPECT_EQ(device.PlayingSources(), (std::vector<AudioSource*>{source, ui}));
    device.ClearHistory();
    EXPECT_TRUE(device.History().empty());
}

TEST_F(AudioSourceTest, NoClipOrADisabledSourceCannotPlayAndDisablingStops) {
    LogCapture log;
    // Started first, so that the check after deactivation shows a running source being stopped.
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("Speaker cannot play second while it is disabled"));
    source->gameObject()->SetActive(true);
    // The second way to disable a source: the object stays active and just the component is off.
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);

    auto* empty = world.CreateGameObject("Empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_TRUE(log.Contains("Empty has no clip to play"));
    // Just the very first play was logged. The refused attempts leave no record.
    EXPECT_EQ(device.History().size(), 1u);

    // Giving a playing source another clip stops it; the same clip again does not.
    source->Play();
    source->SetClip(second);
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(AudioClip::Create("other", 10, 1, 8000));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ADestroyedSourceLeavesTheDevice) {
    source->Play();
    Destroy(source->gameObject());
    // The device is read after a step, so the test does not rely on Destroy removing the source at
    // once. The source pointer must not be used from here on.
    world.Step(kFrame);
    EXPECT_TRUE(device.PlayingSources().empty());
}

} // namespace
