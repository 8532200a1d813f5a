#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class AudioDevice;
class AudioSource;
}

namespace engine::display {

// The samples of one WAV clip, as 32-bit float, interleaved, at the clip's own rate.
struct PcmClip {
    int channels = 1;
    int frequency = 44100;
    std::vector<float> samples;
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }

    // Null, with one log line naming the file, when it is not a PCM (8, 16, 24 or 32-bit
    // integer, or 32-bit float) WAV file.
    static std::shared_ptr<const PcmClip> LoadFile(const std::string& file);
};

// Mixes what the engine's audio device says is sounding into stereo float frames. Each sounding
// source is read at its own position (AudioSource::time()), pitch (a rate; negative plays
// backwards), volume and mute, looping or not, so the device only follows the playback state
// the headless engine keeps.
class SoundMixer {
public:
    struct Voice {
        std::shared_ptr<const PcmClip> clip;
        double position = 0.0; // seconds into the clip
        float pitch = 1.0f;
        float volume = 1.0f;
        bool loop = false;
    };

    // The voices of the device's playing, unmuted sources, their clips read once by content path.
    std::vector<Voice> VoicesOf(const AudioDevice& device);
    // Adds (does not overwrite) frames x 2 interleaved samples at outputRate, clamped to [-1, 1].
    static void Mix(const std::vector<Voice>& voices, int outputRate, float* stereo, int frames);

private:
    friend class SoundOutput;
    // VoicesOf into a vector kept by the caller, so a frame reuses its storage; `sources`, when
    // given, gets the source of each voice.
    void CollectVoices(const AudioDevice& device, std::vector<Voice>& out,
                       std::vector<const AudioSource*>* sources = nullptr);

    std::unordered_map<std::string, std::shared_ptr<const PcmClip>> clips_;
};

// The sound device: an SDL audio stream fed on the main thread once per frame with the next
// stretch of mixed sound, kept a little ahead of what the device plays.
class SoundOutput {
public:
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Null, with the reason, when the machine has no sound device.
    static std::unique_ptr<SoundOutput> Open(std::string* why);
    // Queues the sound of the device's current state up to the lead time.
    void Update(const AudioDevice& device);

private:
    friend class SoundOutputProbe; // tests read the device and the queue
    SoundOutput() = default;
    // Moves the voices `seconds` of playback ahead at their own pitch: looping ones wrap, the
    // others that are over by then are dropped.
    static void Advance(std::vector<SoundMixer::Voice>& voices, double seconds);

    // Where a voice's last mixed stretch ended, so the next one carries on from there while the
    // engine's position agrees with it closely enough.
    struct Continuation {
        const AudioSource* source = nullptr;
        double startedAt = 0.0;
        const PcmClip* clip = nullptr;
        double position = 0.0;
    };

    uint32_t device_ = 0;
    int rate_ = 48000;
    bool subsystem_ = false;
    bool queueFailed_ = false;
    SoundMixer mixer_;
    std::vector<SoundMixer::Voice> voices_;
    std::vector<const AudioSource*> sources_;
    std::vector<Continuation> continuations_;
    std::vector<Continuation> nextContinuations_;
    std::vector<float> buffer_;
};

} // namespace engine::display
