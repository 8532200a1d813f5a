/*
 * Derives playback from the clock instead of advancing it each frame. A playing source keeps an
 * anchor, a clip position and the time it was there, from which position and end time follow by
 * pitch. Changes of pitch, loop or position call Settle first, which moves the anchor to now. An
 * ended clip stays in State::Playing until Settle or Stop runs, so isPlaying() also compares the
 * clock with the end time.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::Awake() {
    device_ = &gameObject()->world()->Service<AudioDevice>();
    device_->Register(this);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (device_) {
        device_->Unregister(this);
    }
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip != clip_) {
        Stop();
    }
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetPitch(float pitch) {
    // Without this, raising the pitch from 1 to 2 after 2 seconds would make the position jump
    // from 2 to 4.
    Settle();
    pitch_ = std::clamp(pitch, -3.0f, 3.0f);
}

void AudioSource::SetLoop(bool loop) {
    // With looping turned off 25 seconds into a 10 second clip at pitch 1, the anchor is now at 5
    // and the clip plays 5 seconds more.
    Settle();
    loop_ = loop;
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("Audio: " + gameObject()->name + " has no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio: " + gameObject()->name + " cannot play " + clip_->name + " while it is disabled");
        return;
    }
    const double now = AudioDevice::Now();
    state_ = State::Playing;
    anchorTime_ = now;
    anchorPosition_ = 0.0;
    startedAt_ = now;
    if (device_) {
        device_->RecordStart({clip_->path.empty() ? clip_->name : clip_->path, gameObject()->name, now,
                              Time::frameCount, volume_, pitch_, loop_, mute_});
    }
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    anchorPosition_ = 0.0;
}

void AudioSource::Pause() {
    Settle();
    if (state_ == State::Playing) {
        state_ = State::Paused;
    }
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) {
        state_ = State::Playing;
        anchorTime_ = AudioDevice::Now();
    }
}

std::optional<double> AudioSource::EndTime() const {
    if (state_ != State::Playing || loop_ || pitch_ == 0.0f) {
        return std::nullopt;
    }
    // Backwards playback ends at 0, so what is left is the position itself: from 3 at pitch -2 it
    // lasts 1.5 seconds.
    const double left = pitch_ > 0.0f ? Length() - anchorPosition_ : anchorPosition_;
    return anchorTime_ + left / std::abs(pitch_);
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing) {
        return false;
    }
    const auto end = EndTime();
    return !end || AudioDevice::Now() < *end;
}

double AudioSource::time() const {
    if (state_ == State::Paused) {
        return anchorPosition_;
    }
    if (!isPlaying()) {
        return 0.0;
    }
    const double position = RawPosition(AudioDevice::Now());
    const double length = Length();
    if (!loop_ || length <= 0.0) {
        return std::clamp(position, 0.0, length);
    }
    // fmod keeps the sign: position -3 in a 10 second clip gives -3, which becomes 7.
    const double wrapped = std::fmod(position, length);
    return wrapped < 0.0 ? wrapped + length : wrapped;
}

void AudioSource::SetTime(double seconds) {
    Settle();
    anchorPosition_ = std::clamp(seconds, 0.0, Length());
    anchorTime_ = AudioDevice::Now();
}

void AudioSource::Settle() {
    if (state_ != State::Playing) {
        return;
    }
    if (!isPlaying()) {
        Stop();
        return;
    }
    // The position must be taken first, because time() still reads the old anchor time.
    anchorPosition_ = time();
    anchorTime_ = AudioDevice::Now();
}

} // namespace engine
