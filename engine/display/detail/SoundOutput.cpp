#include "engine/display/detail/SoundOutput.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine::display {
namespace {

// A clip is held whole in memory: anything bigger is not a sound effect or a music loop.
constexpr uint64_t kMaxDataBytes = uint64_t{256} << 20;
// How far ahead of the device the queue is kept: enough to ride out a slow frame, short enough
// that a sound started now is heard within a few frames.
constexpr double kLeadSeconds = 0.08;
constexpr int kOutputRate = 48000;
constexpr int kFrameBytes = 2 * static_cast<int>(sizeof(float));
// How far the engine's position may stray from the end of the last mixed stretch before the
// sound jumps to it: more than the device's block and a frame's jitter, less than a seek.
constexpr double kFollowOnSeconds = 0.03;

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t U64(const uint8_t* p) { return static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32; }

std::shared_ptr<const PcmClip> Refuse(const std::string& file, const std::string& why) {
    Log::Error("Sound: cannot read the samples of " + file + ": " + why);
    return nullptr;
}

struct WavFormat {
    int tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Empty when the format chunk describes samples we can read; otherwise what is wrong with it.
std::string ParseFormat(const uint8_t* f, uint64_t size, WavFormat& out) {
    out.tag = U16(f);
    // The extensible format names its real format in the first bytes of a sub-format id.
    if (out.tag == kFormatExtensible) {
        if (size < 40) {
            return "the extensible format chunk is too short";
        }
        out.tag = U16(f + 24);
    }
    out.channels = U16(f + 2);
    const uint32_t rate = U32(f + 4);
    out.blockAlign = U16(f + 12);
    out.bits = U16(f + 14);
    const bool pcm = out.tag == kFormatPcm && (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32);
    const bool flt = out.tag == kFormatFloat && (out.bits == 32 || out.bits == 64);
    if (!pcm && !flt) {
        return "format " + std::to_string(out.tag) + " with " + std::to_string(out.bits) +
               " bits is neither integer PCM (8, 16, 24, 32 bits) nor float (32, 64 bits)";
    }
    if (out.channels <= 0 || out.channels > 255) {
        return "the channel count " + std::to_string(out.channels) + " is out of range";
    }
    if (rate == 0 || rate > 1'000'000) {
        return "the sample rate " + std::to_string(rate) + " is out of range";
    }
    out.rate = static_cast<int>(rate);
    if (out.blockAlign != out.channels * out.bits / 8) {
        return "the block size does not match the channels and bits per sample";
    }
    return {};
}

// Converts `count` little-endian samples of one format to float -1..1.
void Convert(const uint8_t* src, size_t count, const WavFormat& format, float* dst) {
    switch (format.tag == kFormatFloat ? -format.bits : format.bits) {
    case 8:
        for (size_t i = 0; i < count; ++i) {
            dst[i] = (static_cast<float>(src[i]) - 128.0f) / 128.0f;
        }
        return;
    case 16:
        for (size_t i = 0; i < count; ++i) {
            dst[i] = static_cast<float>(static_cast<int16_t>(U16(src + 2 * i))) / 32768.0f;
        }
        return;
    case 24:
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = src + 3 * i;
            // The top byte's sign carries through the arithmetic shift.
            const uint32_t raw = static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                 static_cast<uint32_t>(p[2]) << 24;
            dst[i] = static_cast<float>(static_cast<int32_t>(raw) >> 8) / 8388608.0f;
        }
        return;
    case 32:
        for (size_t i = 0; i < count; ++i) {
            dst[i] = static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(src + 4 * i))) / 2147483648.0);
        }
        return;
    case -32:
        for (size_t i = 0; i < count; ++i) {
            const float v = std::bit_cast<float>(U32(src + 4 * i));
            dst[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        }
        return;
    case -64:
        for (size_t i = 0; i < count; ++i) {
            const double v = std::bit_cast<double>(U64(src + 8 * i));
            dst[i] = std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
        }
        return;
    default:
        return; // ParseFormat lets no other format through
    }
}

// Reads the data chunk in slices, so a large clip never sits in memory twice.
bool ReadSamples(std::ifstream& in, const WavFormat& format, int64_t frames, std::vector<float>& out) {
    const size_t sampleBytes = static_cast<size_t>(format.bits / 8);
    const size_t total = static_cast<size_t>(frames) * static_cast<size_t>(format.channels);
    out.resize(total);
    std::vector<uint8_t> slice((size_t{1} << 16) / sampleBytes * sampleBytes);
    const size_t perSlice = slice.size() / sampleBytes;
    for (size_t done = 0; done < total;) {
        const size_t count = std::min(perSlice, total - done);
        if (!in.read(reinterpret_cast<char*>(slice.data()), static_cast<std::streamsize>(count * sampleBytes))) {
            return false;
        }
        Convert(slice.data(), count, format, out.data() + done);
        done += count;
    }
    return true;
}

// The sample at clip frame `pos` of one channel pair, linearly between its neighbours.
struct Resampler {
    const float* samples;
    int64_t frames;
    int channels;
    int right;
    bool loop;

    void At(double pos, float& l, float& r) const {
        const int64_t i0 = std::min(static_cast<int64_t>(pos), frames - 1);
        int64_t i1 = i0 + 1;
        if (i1 >= frames) {
            i1 = loop ? 0 : frames - 1; // the end holds its last sample instead of dropping to zero
        }
        const float t = static_cast<float>(pos - static_cast<double>(i0));
        const float* a = samples + i0 * channels;
        const float* b = samples + i1 * channels;
        l = a[0] + (b[0] - a[0]) * t;
        r = a[right] + (b[right] - a[right]) * t;
    }
};

void MixVoice(const SoundMixer::Voice& voice, int outputRate, float* stereo, int frames) {
    if (!voice.clip || voice.volume <= 0.0f) {
        return;
    }
    const PcmClip& clip = *voice.clip;
    const int64_t n = clip.frames();
    if (n <= 0 || clip.frequency <= 0) {
        return;
    }
    // In clip frames: where it starts and how far each output frame moves.
    const double step = static_cast<double>(clip.frequency) / outputRate * voice.pitch;
    double pos = voice.position * clip.frequency;
    const double length = static_cast<double>(n);
    // A frozen voice (pitch 0) is silent, not a held level.
    if (step == 0.0 || !std::isfinite(step) || !std::isfinite(pos)) {
        return;
    }
    if (!voice.loop && (pos < 0.0 || pos > length)) {
        return;
    }
    const Resampler read{clip.samples.data(), n, clip.channels, clip.channels > 1 ? 1 : 0, voice.loop};
    const bool forward = step > 0.0;
    for (int i = 0; i < frames; ++i) {
        if (voice.loop) {
            if (pos >= length || pos < 0.0) {
                pos = std::fmod(pos, length);
                pos = pos < 0.0 ? pos + length : pos;
                pos = pos >= length ? 0.0 : pos; // fmod of a tiny negative can round up to length
            }
        } else if (forward ? pos >= length : pos < 0.0) {
            return;
        }
        float l = 0.0f;
        float r = 0.0f;
        read.At(pos, l, r);
        stereo[2 * i] += l * voice.volume;
        stereo[2 * i + 1] += r * voice.volume;
        pos += step;
    }
}

double ClipLength(const SoundMixer::Voice& voice) {
    return voice.clip && voice.clip->frequency > 0 ? static_cast<double>(voice.clip->frames()) / voice.clip->frequency
                                                   : 0.0;
}

// `seconds` of playback on at the voice's pitch; false when a non-looping voice is over by then.
bool MoveOn(SoundMixer::Voice& voice, double seconds) {
    const double length = ClipLength(voice);
    if (length <= 0.0) {
        return false;
    }
    voice.position += seconds * voice.pitch;
    if (voice.loop) {
        const double wrapped = std::fmod(voice.position, length);
        voice.position = wrapped < 0.0 ? wrapped + length : wrapped;
        return true;
    }
    return !(voice.position < 0.0 || voice.position > length || (voice.pitch > 0.0f && voice.position >= length));
}

// Within a device block and a frame's jitter of the other position (across the seam of a loop).
bool CloseEnough(const SoundMixer::Voice& voice, double position) {
    double apart = voice.position - position;
    if (voice.loop) {
        apart = std::remainder(apart, ClipLength(voice));
    }
    return std::abs(apart) <= kFollowOnSeconds * std::max(1.0, std::abs(static_cast<double>(voice.pitch)));
}

} // namespace

std::shared_ptr<const PcmClip> PcmClip::LoadFile(const std::string& file) {
    std::error_code ec;
    const uint64_t fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        return Refuse(file, "the file cannot be read");
    }
    std::array<uint8_t, 12> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) || std::memcmp(head.data(), "RIFF", 4) != 0 ||
        std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
        return Refuse(file, "not a RIFF/WAVE file");
    }
    WavFormat format;
    bool haveFormat = false;
    uint64_t at = 12;
    while (at + 8 <= fileSize) {
        std::array<uint8_t, 8> chunk{};
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) {
            break;
        }
        const uint64_t size = U32(chunk.data() + 4);
        const uint64_t body = at + 8;
        const uint64_t available = fileSize - body;
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<uint8_t, 40> f{};
            const uint64_t wanted = std::min<uint64_t>(size, f.size());
            if (size < 16 || available < wanted ||
                !in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(wanted))) {
                return Refuse(file, "the format chunk is too short");
            }
            if (const std::string why = ParseFormat(f.data(), size, format); !why.empty()) {
                return Refuse(file, why);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (!haveFormat) {
                return Refuse(file, "the data chunk comes before the format chunk");
            }
            if (size > available) {
                return Refuse(file, "the data chunk claims " + std::to_string(size) + " bytes but the file holds " +
                                        std::to_string(available));
            }
            if (size > kMaxDataBytes) {
                return Refuse(file, "the data chunk is larger than 256 MiB");
            }
            auto clip = std::make_shared<PcmClip>();
            clip->channels = format.channels;
            clip->frequency = format.rate;
            // A trailing partial frame is dropped.
            const auto frames = static_cast<int64_t>(size / static_cast<uint64_t>(format.blockAlign));
            if (!ReadSamples(in, format, frames, clip->samples)) {
                return Refuse(file, "the samples cannot be read");
            }
            return clip;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return Refuse(file, haveFormat ? "there is no data chunk" : "there is no format chunk");
}

std::vector<SoundMixer::Voice> SoundMixer::VoicesOf(const AudioDevice& device) {
    std::vector<Voice> voices;
    CollectVoices(device, voices);
    return voices;
}

void SoundMixer::CollectVoices(const AudioDevice& device, std::vector<Voice>& out,
                               std::vector<const AudioSource*>* sources) {
    out.clear();
    if (sources) {
        sources->clear();
    }
    for (const AudioSource* source : device.PlayingSources()) {
        const auto& clip = source->clip();
        if (source->mute() || !clip || clip->path.empty()) {
            continue;
        }
        auto it = clips_.find(clip->path);
        if (it == clips_.end()) {
            // A clip that fails stays null here, so it is logged once and not read again.
            const std::string file = (std::filesystem::path(AudioDevice::ContentRoot()) / clip->path).string();
            it = clips_.emplace(clip->path, PcmClip::LoadFile(file)).first;
        }
        if (!it->second) {
            continue;
        }
        out.push_back({it->second, source->time(), source->pitch(), source->volume(), source->loop()});
        if (sources) {
            sources->push_back(source);
        }
    }
}

void SoundMixer::Mix(const std::vector<Voice>& voices, int outputRate, float* stereo, int frames) {
    if (!stereo || frames <= 0 || outputRate <= 0) {
        return;
    }
    for (const Voice& voice : voices) {
        MixVoice(voice, outputRate, stereo, frames);
    }
    const size_t count = static_cast<size_t>(frames) * 2;
    for (size_t i = 0; i < count; ++i) {
        stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
    }
}

SoundOutput::~SoundOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::unique_ptr<SoundOutput> SoundOutput::Open(std::string* why) {
    const auto fail = [why](const std::string& reason) {
        if (why) {
            *why = reason;
        }
        return std::unique_ptr<SoundOutput>();
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(std::string("SDL audio cannot start: ") + SDL_GetError());
    }
    std::unique_ptr<SoundOutput> out(new SoundOutput());
    out->subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // A small device buffer: the queue, not the driver, holds the lead.
    want.samples = 512;
    SDL_AudioSpec have{};
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        return fail(std::string("no sound device: ") + SDL_GetError());
    }
    out->rate_ = have.freq > 0 ? have.freq : kOutputRate;
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

void SoundOutput::Advance(std::vector<SoundMixer::Voice>& voices, double seconds) {
    std::erase_if(voices, [seconds](SoundMixer::Voice& voice) { return !MoveOn(voice, seconds); });
}

void SoundOutput::Update(const AudioDevice& device) {
    if (device_ == 0) {
        return;
    }
    const auto lead = static_cast<int64_t>(rate_ * kLeadSeconds);
    const int64_t queued = SDL_GetQueuedAudioSize(device_) / kFrameBytes;
    const int64_t missing = lead - queued;
    if (missing <= 0) {
        return;
    }
    // The voices are where they are now, but what is mixed now is heard once the queue has played.
    mixer_.CollectVoices(device, voices_, &sources_);
    const double ahead = static_cast<double>(queued) / rate_;
    const double stretch = static_cast<double>(missing) / rate_;
    nextContinuations_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        SoundMixer::Voice voice = voices_[i];
        if (!MoveOn(voice, ahead)) {
            continue;
        }
        const AudioSource* source = sources_[i];
        const double startedAt = source->startedAt();
        // The device takes the queue in blocks, so the queue length jumps by a block's worth from
        // frame to frame: follow on from the last stretch unless the engine has really moved on.
        for (const Continuation& c : continuations_) {
            if (c.source == source && c.startedAt == startedAt && c.clip == voice.clip.get() &&
                CloseEnough(voice, c.position)) {
                voice.position = c.position;
                break;
            }
        }
        SoundMixer::Voice end = voice;
        if (MoveOn(end, stretch)) {
            nextContinuations_.push_back({source, startedAt, voice.clip.get(), end.position});
        }
        voices_[kept++] = std::move(voice);
    }
    voices_.resize(kept);
    continuations_.swap(nextContinuations_);
    buffer_.assign(static_cast<size_t>(missing) * 2, 0.0f);
    SoundMixer::Mix(voices_, rate_, buffer_.data(), static_cast<int>(missing));
    const auto bytes = static_cast<Uint32>(buffer_.size() * sizeof(float));
    if (SDL_QueueAudio(device_, buffer_.data(), bytes) != 0 && !queueFailed_) {
        queueFailed_ = true; // said once: a device that refuses keeps refusing
        Log::Warning(std::string("Sound: cannot queue sound: ") + SDL_GetError());
    }
}

} // namespace engine::display
