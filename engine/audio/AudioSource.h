#pragma once
#include <memory>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioDevice;

// Plays one clip at a time on its object. The headless engine keeps the exact playback state in
// engine time (AudioDevice::Now): when the clip started, from which position, at what pitch, so
// that where it is and when a non-looping clip ends can be read at any moment.
//
// Settings that change the timing (clip, pitch, loop, position) go through setters, which
// carry the playback over from the moment of the change.
class AudioSource : public Behaviour {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the current one.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float volume); // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void SetPitch(float pitch); // clamped to [-3, 3]; a negative pitch plays backwards
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // A muted source plays on, silently.
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    // From the start of the clip; logs a line and does nothing without a clip or while disabled.
    void Play();
    void Stop();
    // Keeps the position; UnPause goes on from it. Both do nothing unless playing or paused.
    void Pause();
    void UnPause();

    // Playing, not paused, and (unless looping) not past the clip's end.
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Position in the clip in seconds (within one loop for a looping clip); 0 when stopped.
    double time() const;
    void SetTime(double seconds); // clamped to the clip

    // Engine time of the last Play.
    double startedAt() const { return startedAt_; }
    // Engine time at which the playing clip ends; nothing when not playing, looping or at pitch 0.
    std::optional<double> EndTime() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class State { Stopped, Playing, Paused };

    double Length() const { return clip_ ? clip_->length : 0.0; }
    // Where the clip is at engine time `now`, unwrapped, while playing.
    double RawPosition(double now) const { return anchorPosition_ + (now - anchorTime_) * pitch_; }
    // Brings the state up to now: an ended clip becomes stopped, a playing one is re-anchored, so a
    // setting can change from this moment on.
    void Settle();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;

    State state_ = State::Stopped;
    double anchorTime_ = 0.0;
    double anchorPosition_ = 0.0;
    double startedAt_ = 0.0;
    AudioDevice* device_ = nullptr;
};

} // namespace engine
