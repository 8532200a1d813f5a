/*
 * Tests the path of a sound from WAV file to device queue, stage by stage: decoding to float
 * samples, picking the voices of a running world, mixing them into stereo, and keeping the SDL
 * queue filled a short time ahead. Sample files are built byte by byte in a temporary folder, and
 * many clips are ramps, so that a mixed value reveals the clip position it was read from. The
 * fixtures build on each other: files, then a content root with sounds, then an output on SDL's
 * dummy driver. Positions are in seconds of the clip, while buffers and queues count stereo frames
 * of two floats.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/display/detail/SoundOutput.h"

namespace engine::display {

// Reads what a test needs of an open sound output.
class SoundOutputProbe {
public:
    // The SDL device id, with which tests pause the device and clear or measure its queue.
    static uint32_t Device(const SoundOutput& out) { return out.device_; }
    // The rate the device runs at. Expected frame counts are derived from it instead of assuming a
    // rate.
    static int Rate(const SoundOutput& out) { return out.rate_; }
    // The stretch the last Update mixed.
    static const std::vector<float>& Mixed(const SoundOutput& out) { return out.buffer_; }
    // Changes the list in place: voices move on, and those that end within the time are removed.
    static void Advance(std::vector<SoundMixer::Voice>& voices, double seconds) {
        SoundOutput::Advance(voices, seconds);
    }
};

} // namespace engine::display

using namespace engine;
using namespace engine::display;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Voice = SoundMixer::Voice;

// Writes the low byte first whatever the host's byte order: 8000 is 0x1F40 and becomes 40 1F.
// Negative samples arrive as two's complement, so -16384 in two bytes is 00 C0. At most 8 bytes,
// since a larger shift of a 64-bit value is undefined.
void PutLe(Bytes& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
// Reads exactly four characters, so shorter names need their padding, as in "fmt " with its
// trailing space.
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(tag[i]));
    }
}
// Byte by byte: GCC 12 misreads range inserts into byte vectors as overflows.
void Append(Bytes& b, const Bytes& more) {
    for (uint8_t v : more) {
        b.push_back(v);
    }
}

struct WavSpec {
    // The cases fill this struct by position, so the order of the fields matters: {1, 1, 8000, 16,
    // 1000} is integer PCM, mono, 8000 Hz, 16 bits, with a claimed data size of 1000. Tag 3 is
    // float.
    int tag = 1;
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    // The size the data chunk claims, when not the size of what follows.
    std::optional<uint32_t> claimedData;
};

// Built from the inside out, because each size field comes before the bytes it counts. The result
// has 12 bytes of RIFF header, 24 of format chunk and 8 of data header, so samples start at byte
// 44; the tests that cut or extend files rely on these offsets.
Bytes Wav(const WavSpec& spec, const Bytes& data) {
    Bytes fmt;
    // Bytes per frame, all channels together: 16-bit stereo gives 2 * 16 / 8 = 4.
    const int align = spec.channels * spec.bits / 8;
    PutLe(fmt, static_cast<uint32_t>(spec.tag), 2);
    PutLe(fmt, static_cast<uint32_t>(spec.channels), 2);
    PutLe(fmt, static_cast<uint32_t>(spec.rate), 4);
    PutLe(fmt, static_cast<uint32_t>(spec.rate * align), 4);
    PutLe(fmt, static_cast<uint32_t>(align), 2);
    PutLe(fmt, static_cast<uint32_t>(spec.bits), 2);
    Bytes body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    PutLe(body, fmt.size(), 4);
    Append(body, fmt);
    PutTag(body, "data");
    // A claimed size replaces only the number, never the bytes that follow, which makes files
    // whose header and content disagree.
    PutLe(body, spec.claimedData.value_or(static_cast<uint32_t>(data.size())), 4);
    Append(body, data);
    Bytes out;
    PutTag(out, "RIFF");
    PutLe(out, body.size(), 4);
    Append(out, body);
    return out;
}

// Little-endian samples of `bits` bits, as a WAV data chunk holds them.
Bytes Samples(const std::vector<int64_t>& raw, int bits) {
    // PutLe keeps only the low bits / 8 bytes of each value, which is right for negative samples
    // too: 24-bit -8388608 becomes 00 00 80.
    Bytes b;
    for (int64_t v : raw) {
        PutLe(b, static_cast<uint64_t>(v), bits / 8);
    }
    return b;
}
Bytes FloatSamples(const std::vector<float>& values) {
    Bytes b;
    for (float v : values) {
        uint32_t bits = 0;
        // Copies the bit pattern; a cast would convert the value, turning 0.25 into 0.
        std::memcpy(&bits, &v, sizeof bits);
        PutLe(b, bits, 4);
    }
    return b;
}

// A clip made in memory: `values` interleaved at `rate`.
std::shared_ptr<const PcmClip> Clip(std::vector<float> values, int channels = 1, int rate = 1024) {
    // The default rate of 1024 is a power of two, so that positions written as frames / 1024 are
    // exact in binary and frame boundaries fall just where a test puts them.
    auto clip = std::make_shared<PcmClip>();
    clip->channels = channels;
    clip->frequency = rate;
    clip->samples = std::move(values);
    return clip;
}
// Sample i is i * stepPerFrame, so a mixed value can be read back as a position: with a step of
// 0.01, 0.085 means frame 8.5.
std::shared_ptr<const PcmClip> Ramp(int frames, float stepPerFrame, int rate = 1024) {
    std::vector<float> v;
    for (int i = 0; i < frames; ++i) {
        v.push_back(static_cast<float>(i) * stepPerFrame);
    }
    return Clip(std::move(v), 1, rate);
}

// Left channel of a stereo buffer.
std::vector<float> Left(const std::vector<float>& stereo) {
    // Expects whole left and right pairs and takes the even indexes.
    std::vector<float> out;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        out.push_back(stereo[i]);
    }
    return out;
}

// Starts from zeros because Mix adds to what the buffer already holds. The buffer has two floats
// for each frame.
std::vector<float> MixOf(const std::vector<Voice>& voices, int rate, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    SoundMixer::Mix(voices, rate, out.data(), frames);
    return out;
}

// The sizes are compared first, and a mismatch leaves the helper before the loop could read past
// the shorter list.
void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance = 1e-5f) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << "at " << i;
    }
}

class SoundFilesTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side from deleting each other's files.
    fs::path root = fs::temp_directory_path() / ("sound_mixer_" + std::to_string(::getpid()));

    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }

    // The name may contain folders, as in "audio/tone.wav". The stream is a temporary that closes
    // at the end of its statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const fs::path file = root / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
};

// --- Loading ------------------------------------------------------------------------------------

TEST_F(SoundFilesTest, ReadsEveryIntegerAndFloatLayoutAsFloatSamples) {
    struct Case {
        const char* name;
        WavSpec spec;
        Bytes data;
        std::vector<float> want;
    };
    // Signed samples are divided by 2^(bits - 1), so the lowest value is exactly -1 and the
    // highest falls just short of 1: 32767 / 32768. 8-bit samples are unsigned around 128, so 192
    // gives (192 - 128) / 128 = 0.5. Float samples pass through unchanged.
    const Case cases[] = {
        {"u8_mono", {1, 1, 11025, 8}, Samples({128, 192, 64, 0, 255}, 8), {0.0f, 0.5f, -0.5f, -1.0f, 127.0f / 128}},
        {"s16_stereo", {1, 2, 22050, 16}, Samples({0, 16384, -16384, -32768, 32767, -8192}, 16),
         {0.0f, 0.5f, -0.5f, -1.0f, 32767.0f / 32768, -0.25f}},
        {"s24_mono", {1, 1, 48000, 24}, Samples({0, 4194304, -4194304, -8388608, 8388607}, 24),
         {0.0f, 0.5f, -0.5f, -1.0f, 8388607.0f / 8388608}},
        {"s32_stereo", {1, 2, 44100, 32}, Samples({1073741824, -1073741824, INT32_MIN, 0}, 32),
         {0.5f, -0.5f, -1.0f, 0.0f}},
        {"f32_mono", {3, 1, 44100, 32}, FloatSamples({0.25f, -0.75f, 1.0f, -1.0f}), {0.25f, -0.75f, 1.0f, -1.0f}},
        {"f32_stereo", {3, 2, 32000, 32}, FloatSamples({0.1f, -0.2f, 0.3f, -0.4f}), {0.1f, -0.2f, 0.3f, -0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = PcmClip::LoadFile(Write(std::string(c.name) + ".wav", Wav(c.spec, c.data)));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels, c.spec.channels);
        EXPECT_EQ(clip->frequency, c.spec.rate);
        // Samples are interleaved, so six values in stereo make three frames.
        EXPECT_EQ(clip->frames(), static_cast<int64_t>(c.want.size()) / c.spec.channels);
        ExpectNear(clip->samples, c.want, 1e-6f);
    }
}

TEST_F(SoundFilesTest, SkipsOtherChunksAndDropsAPartialLastFrame) {
    Bytes list;
    PutTag(list, "LIST");
    PutLe(list, 3, 4);
    // The chunk claims 3 bytes but takes up 4, since RIFF pads chunks to an even length. A reader
    // that skips only 3 would look for the next chunk one byte too early.
    Append(list, {'a', 'b', 'c', 0}); // odd size, padded
    // Three 16-bit values in stereo are one and a half frames; the lone third value must be
    // dropped.
    Bytes wav = Wav({1, 2, 8000, 16}, Samples({16384, -16384, 8192}, 16));
    // Insert the extra chunk between "WAVE" and "fmt ", and fix the RIFF size.
    Bytes withList(wav.begin(), wav.begin() + 12);
    Append(withList, list);
    Append(withList, Bytes(wav.begin() + 12, wav.end()));
    // The RIFF size leaves out its own tag and size field: 50 bytes of WAV plus 12 of the extra
    // chunk make 62, so 54 is written.
    const auto riff = static_cast<uint32_t>(withList.size() - 8);
    std::memcpy(withList.data() + 4, &riff, 4);
    const auto clip = PcmClip::LoadFile(Write("list.wav", withList));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 1);
    ExpectNear(clip->samples, {0.5f, -0.5f});
}

TEST_F(SoundFilesTest, RefusesBrokenFilesWithOneLineNamingThem) {
    const Bytes good = Wav({1, 1, 8000, 16}, Samples({1, 2, 3, 4}, 16));
    // A data chunk with no format chunk before it: the reader would not know how to interpret the
    // samples.
    Bytes dataFirst;
    PutTag(dataFirst, "RIFF");
    PutLe(dataFirst, 16, 4);
    PutTag(dataFirst, "WAVE");
    PutTag(dataFirst, "data");
    PutLe(dataFirst, 0, 4);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The cuts follow the layout made by Wav: byte 10 is inside the 12-byte RIFF header, byte 30
    // leaves 10 of the 16 format bytes, and byte 36 is where the format chunk ends.
    const Case cases[] = {
        {"cut_in_riff.wav", Bytes(good.begin(), good.begin() + 10), "not a RIFF/WAVE file"},
        {"cut_in_format.wav", Bytes(good.begin(), good.begin() + 30), "format chunk is too short"},
        {"no_data.wav", Bytes(good.begin(), good.begin() + 36), "no data chunk"},
        {"data_too_big.wav", Wav({1, 1, 8000, 16, 1000}, Samples({1, 2, 3, 4}, 16)), "claims 1000 bytes"},
        {"adpcm.wav", Wav({2, 1, 8000, 16}, Samples({1, 2}, 16)), "neither integer PCM"},
        {"twelve_bits.wav", Wav({1, 1, 8000, 12}, Samples({1, 2}, 16)), "neither integer PCM"},
        {"data_first.wav", dataFirst, "before the format chunk"},
        {"text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a RIFF/WAVE file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::string file = Write(c.name, c.bytes);
        EXPECT_FALSE(PcmClip::LoadFile(file));
        // One line for each failure, so that a broken file does not flood the log; it must name
        // both the file and the reason.
        ASSERT_EQ(log.Lines().size(), 1u) << testing::PrintToString(log.Texts());
        EXPECT_TRUE(log.Contains(file));
        EXPECT_TRUE(log.Contains(c.reason)) << log.Texts()[0];
    }
    LogCapture log;
    EXPECT_FALSE(PcmClip::LoadFile((root / "missing.wav").string()));
    EXPECT_EQ(log.Count("missing.wav"), 1);
}

TEST_F(SoundFilesTest, RefusesADataChunkAbove256MiBWithoutReadingIt) {
    // 300 MiB, written as a shift by 20 bits, which is above the limit and still fits the 32-bit
    // size field.
    const uint32_t claimed = 300u << 20;
    const std::string file = Write("huge.wav", Wav({1, 1, 8000, 16, claimed}, {}));
    // Sparse: the file really is that long, so only the size bound can refuse it.
    fs::resize_file(file, 44 + uint64_t{claimed});
    LogCapture log;
    EXPECT_FALSE(PcmClip::LoadFile(file));
    EXPECT_TRUE(log.Contains("larger than 256 MiB")) << testing::PrintToString(log.Texts());
}

// --- Mixing -------------------------------------------------------------------------------------

TEST(SoundMixerTest, AConstantClipAtHalfVolumeGivesHalfItsValueOnBothChannels) {
    struct Case {
        const char* name;
        std::shared_ptr<const PcmClip> clip;
        float left;
        float right;
    };
    // Expected values are the clip's samples times the volume of 0.5: a mono 0.8 adds 0.4 to both
    // sides. Of the four channels only the first two are heard, so the 0.9 values must not appear.
    const Case cases[] = {
        {"mono to both", Clip(std::vector<float>(256, 0.8f)), 0.4f, 0.4f},
        {"stereo as is", Clip({0.2f, -0.6f, 0.2f, -0.6f, 0.2f, -0.6f, 0.2f, -0.6f}, 2), 0.1f, -0.3f},
        {"first two of four", Clip({0.4f, -0.2f, 0.9f, 0.9f, 0.4f, -0.2f, 0.9f, 0.9f}, 4), 0.2f, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Over a buffer that already holds sound: mixing adds to it.
        std::vector<float> out(4, 0.25f);
        SoundMixer::Mix({{c.clip, 0.0, 1.0f, 0.5f, true}}, 1024, out.data(), 2);
        ExpectNear(out, {0.25f + c.left, 0.25f + c.right, 0.25f + c.left, 0.25f + c.right});
    }
}

TEST(SoundMixerTest, ReadsFromThePositionAtTheRateAndPitchAskedFor) {
    // A ramp of 0.01 a frame; positions in clip frames.
    struct Case {
        const char* name;
        int clipRate;
        int outputRate;
        double frame;
        float pitch;
        std::vector<float> want;
    };
    // Each output frame moves clipRate / outputRate * pitch clip frames. For "rate and pitch
    // together" that is 0.5 * 3 = 1.5 frames, or 0.015 on the ramp. Positions between frames are
    // interpolated linearly: frame 8.25 reads 0.0825.
    const Case cases[] = {
        {"pitch 1", 1024, 1024, 8.0, 1.0f, {0.08f, 0.09f, 0.10f, 0.11f}},
        {"pitch 2 reads twice as fast", 1024, 1024, 8.0, 2.0f, {0.08f, 0.10f, 0.12f, 0.14f}},
        {"half pitch interpolates", 1024, 1024, 8.0, 0.5f, {0.08f, 0.085f, 0.09f, 0.095f}},
        {"22050 into 44100 interpolates", 22050, 44100, 0.0, 1.0f, {0.0f, 0.005f, 0.01f, 0.015f}},
        {"44100 into 22050 skips", 44100, 22050, 0.0, 1.0f, {0.0f, 0.02f, 0.04f, 0.06f}},
        {"rate and pitch together", 22050, 44100, 0.0, 3.0f, {0.0f, 0.015f, 0.03f, 0.045f}},
        {"a position between frames", 1024, 1024, 8.25, 1.0f, {0.0825f, 0.0925f, 0.1025f, 0.1125f}},
        {"backwards", 1024, 1024, 8.0, -1.0f, {0.08f, 0.07f, 0.06f, 0.05f}},
        {"backwards at 1.5", 1024, 1024, 8.0, -1.5f, {0.08f, 0.065f, 0.05f, 0.035f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A voice's position is in seconds, so the frame is divided by the clip's rate, not by the
        // output's.
        const Voice voice{Ramp(64, 0.01f, c.clipRate), c.frame / c.clipRate, c.pitch};
        ExpectNear(Left(MixOf({voice}, c.outputRate, 4)), c.want);
    }
}

TEST(SoundMixerTest, ANonLoopingVoiceStopsAtItsEndAndALoopingOneWraps) {
    const auto ramp = Ramp(8, 0.1f); // 0, 0.1 ... 0.7 at 1024 Hz
    struct Case {
        const char* name;
        double frame;
        float pitch;
        bool loop;
        std::vector<float> want;
    };
    // At half pitch the looping voice reaches frame 7.5, halfway between 0.7 and the 0 of frame 0,
    // hence 0.35; without looping it holds 0.7 there. "Long wraps" visits frames 1, 4, 7, 2, 5, 0,
    // 3, 6. Position 8.0 is one past the last frame, yet a backwards voice may start there: it
    // reads the last frame, then 6, 4, 2 and 0.
    const Case cases[] = {
        {"forward, stops at the end", 5.0, 1.0f, false, {0.5f, 0.6f, 0.7f, 0, 0, 0, 0, 0}},
        {"forward, wraps", 5.0, 1.0f, true, {0.5f, 0.6f, 0.7f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f}},
        // Between the last frame and the first when looping, holding the last one when not.
        {"slow over the seam, looping", 6.0, 0.5f, true, {0.6f, 0.65f, 0.7f, 0.35f, 0.0f, 0.05f, 0.1f, 0.15f}},
        {"slow over the end", 6.0, 0.5f, false, {0.6f, 0.65f, 0.7f, 0.7f, 0, 0, 0, 0}},
        {"backwards, stops at 0", 2.0, -1.0f, false, {0.2f, 0.1f, 0.0f, 0, 0, 0, 0, 0}},
        {"backwards, wraps", 2.0, -1.0f, true, {0.2f, 0.1f, 0.0f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f}},
        {"backwards from the very end", 8.0, -2.0f, false, {0.7f, 0.6f, 0.4f, 0.2f, 0.0f, 0, 0, 0}},
        {"long wraps", 1.0, 3.0f, true, {0.1f, 0.4f, 0.7f, 0.2f, 0.5f, 0.0f, 0.3f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Voice voice{ramp, c.frame / 1024, c.pitch, 1.0f, c.loop};
        ExpectNear(Left(MixOf({voice}, 1024, 8)), c.want);
    }
}

TEST(SoundMixerTest, AVoiceNearItsEndLeavesSilenceAfterItMidBuffer) {
    // 128 frames at 1024 Hz, 32 of them left.
    const auto tone = Clip(std::vector<float>(128, 0.5f));
    const auto out = MixOf({{tone, 96.0 / 1024, 1.0f, 1.0f, false}}, 1024, 64);
    for (size_t i = 0; i < out.size(); ++i) {
        // The index counts samples, not frames: the 32 frames that are left fill 64 samples, and
        // the rest of the buffer stays silent.
        EXPECT_FLOAT_EQ(out[i], i < 64 ? 0.5f : 0.0f) << "at sample " << i;
    }
}

TEST(SoundMixerTest, TheSumIsClampedToPlusMinusOne) {
    const auto high = Clip(std::vector<float>(16, 0.8f));
    const auto low = Clip(std::vector<float>(16, -0.9f));
    ExpectNear(MixOf({{high, 0.0, 1.0f, 1.0f}, {high, 0.0, 1.0f, 1.0f}}, 1024, 2), {1, 1, 1, 1});
    ExpectNear(MixOf({{low, 0.0, 1.0f, 1.0f}, {low, 0.0, 1.0f, 1.0f}}, 1024, 2), {-1, -1, -1, -1});
    // Below the limit, voices add.
    ExpectNear(MixOf({{high, 0.0, 1.0f, 0.5f}, {low, 0.0, 1.0f, 0.5f}}, 1024, 1), {-0.05f, -0.05f});
}

TEST(SoundMixerTest, VoicesWithNothingToPlayLeaveTheBufferAlone) {
    const auto tone = Clip(std::vector<float>(16, 0.5f));
    struct Case {
        const char* name;
        Voice voice;
    };
    // The clip is 16 / 1024 s long, so a forward voice at exactly that position is over. Beyond
    // the end, a negative pitch does not bring the voice back in, and a negative start does not
    // wait for the clip to begin.
    const Case cases[] = {
        {"no clip", {nullptr, 0.0, 1.0f, 1.0f}},
        {"empty clip", {Clip({}), 0.0, 1.0f, 1.0f}},
        {"silent", {tone, 0.0, 1.0f, 0.0f}},
        {"frozen at pitch 0", {tone, 0.0, 0.0f, 1.0f}},
        {"already over", {tone, 16.0 / 1024, 1.0f, 1.0f}},
        {"past the end", {tone, 1.0, -1.0f, 1.0f}},
        {"before the start", {tone, -0.5, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(MixOf({c.voice}, 1024, 4), std::vector<float>(8, 0.0f));
    }
}

// --- Voices of a running world ------------------------------------------------------------------

class SoundVoicesTest : public SoundFilesTest {
protected:
    // Read when the fixture is constructed, before SetUp points the content root at the temporary
    // folder.
    std::string previousRoot = AudioDevice::ContentRoot();

    void SetUp() override {
        SoundFilesTest::SetUp();
        // One second of sound at 8000 Hz, alternating between 0.5 and -0.5, so an odd index must
        // read -0.5.
        std::vector<int64_t> raw;
        for (int i = 0; i < 8000; ++i) {
            raw.push_back(i % 2 == 0 ? 16384 : -16384);
        }
        Write("audio/tone.wav", Wav({1, 1, 8000, 16}, Samples(raw, 16)));
        // The header reader accepts it (cut short), the sample reader does not.
        Write("audio/cut.wav", Wav({1, 1, 8000, 16, 16000}, Samples({1, 2, 3, 4}, 16)));
        AudioDevice::SetContentRoot(root.string());
    }
    void TearDown() override {
        // The content root is restored before the folder it pointed to is deleted.
        AudioDevice::SetContentRoot(previousRoot);
        SoundFilesTest::TearDown();
    }

    // The source belongs to its game object in the world. It is not started here, so tests can set
    // pitch or loop first.
    AudioSource* Speaker(World& world, const std::string& name, const std::string& clip) {
        auto* source = world.CreateGameObject(name)->AddComponent<AudioSource>();
        source->SetClip(AudioDevice::Current().LoadClip(clip));
        return source;
    }
};

TEST_F(SoundVoicesTest, OnePerSoundingUnmutedSourceAtItsPositionAfterSteps) {
    World world;
    AudioSource* playing = Speaker(world, "Playing", "audio/tone.wav");
    AudioSource* muted = Speaker(world, "Muted", "audio/tone.wav");
    AudioSource* paused = Speaker(world, "Paused", "audio/tone.wav");
    Speaker(world, "Stopped", "audio/tone.wav");
    auto* made = world.CreateGameObject("Made")->AddComponent<AudioSource>();
    made->SetClip(AudioClip::Create("made", 8000, 1, 8000)); // no file behind it
    ASSERT_TRUE(playing->clip());

    // A step before Play, so the check below also shows that a source's time does not run until it
    // is started.
    world.Step(0.125f);
    playing->SetPitch(2.0f);
    playing->SetVolume(0.75f);
    playing->SetLoop(true);
    for (AudioSource* s : {playing, muted, paused, made}) {
        s->Play();
    }
    muted->SetMute(true);
    paused->Pause();
    world.StepFrames(2, 0.125f);

    // The same mixer serves the whole test, because the decoded clips it keeps are what the
    // pointer comparisons below check.
    SoundMixer mixer;
    const auto voices = mixer.VoicesOf(AudioDevice::Current());
    // Of the five sources only one counts: the others are muted, paused, never started, or have a
    // clip with no file to take samples from.
    ASSERT_EQ(voices.size(), 1u);
    const Voice& v = voices[0];
    ASSERT_TRUE(v.clip);
    EXPECT_DOUBLE_EQ(v.position, 0.5); // 0.25 s at pitch 2
    EXPECT_FLOAT_EQ(v.pitch, 2.0f);
    EXPECT_FLOAT_EQ(v.volume, 0.75f);
    EXPECT_TRUE(v.loop);
    EXPECT_EQ(v.clip->frames(), 8000);
    EXPECT_EQ(v.clip->frequency, 8000);
    EXPECT_FLOAT_EQ(v.clip->samples[1], -0.5f);

    // Later, past the clip's end: it wraps, as the source says.
    world.StepFrames(4, 0.125f);
    // Four more steps are 0.5 s, or 1.0 s of clip at pitch 2. From 0.5 that reaches 1.5, which
    // wraps in the one-second clip to 0.5.
    const auto later = mixer.VoicesOf(AudioDevice::Current());
    ASSERT_EQ(later.size(), 1u);
    EXPECT_DOUBLE_EQ(later[0].position, playing->time());
    EXPECT_DOUBLE_EQ(later[0].position, 0.5);
    // Read once per content path.
    EXPECT_EQ(later[0].clip, v.clip);
    muted->SetMute(false);
    paused->UnPause();
    // The muted and the paused source now sound too and share the decoded samples already in
    // memory. The clip without a file still gives no voice.
    const auto all = mixer.VoicesOf(AudioDevice::Current());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].clip, v.clip);
    EXPECT_EQ(all[2].clip, v.clip);
}

TEST_F(SoundVoicesTest, AClipWhoseSamplesCannotBeReadIsLoggedOnceAndSkipped) {
    World world;
    AudioSource* cut = Speaker(world, "Cut", "audio/cut.wav");
    AudioSource* tone = Speaker(world, "Tone", "audio/tone.wav");
    // The clip loads, because only its header is read at that point; the missing samples come to
    // light when the mixer asks for them.
    ASSERT_TRUE(cut->clip());
    // Looping keeps this source playing through the three frames, so the mixer meets the
    // unreadable clip each time.
    cut->SetLoop(true);
    cut->Play();
    tone->Play();
    SoundMixer mixer;
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        world.Step(0.125f);
        const auto voices = mixer.VoicesOf(AudioDevice::Current());
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_DOUBLE_EQ(voices[0].position, tone->time());
    }
    // Three calls, one log line: the failure has to be remembered, or a broken file would be read
    // and reported again every frame.
    EXPECT_EQ(log.Count("cut.wav"), 1) << testing::PrintToString(log.Texts());
}

// --- Keeping the device fed ---------------------------------------------------------------------

TEST(SoundOutputAheadTest, VoicesMoveOnByTheQueuedTimeAtTheirPitch) {
    const auto second = Clip(std::vector<float>(1024, 0.5f)); // 1 s at 1024 Hz
    struct Case {
        const char* name;
        Voice voice;
        std::optional<double> after; // nothing: over before the queue ends
    };
    // The voices advance by 0.2 s times their pitch: at pitch 2, 0.25 + 0.4 = 0.65. Backwards from
    // 0.1 gives -0.1, which is over without looping and wraps to 0.9 with it.
    const Case cases[] = {
        {"pitch 1", {second, 0.25, 1.0f}, 0.45},
        {"pitch 2", {second, 0.25, 2.0f}, 0.65},
        {"slow, not over yet", {second, 0.9, 0.25f}, 0.95},
        {"over by then", {second, 0.9, 1.0f}, std::nullopt},
        {"looping wraps", {second, 0.9, 1.0f, 1.0f, true}, 0.1},
        {"backwards", {second, 0.5, -1.0f}, 0.3},
        {"backwards, over", {second, 0.1, -1.0f}, std::nullopt},
        {"backwards, looping wraps", {second, 0.1, -1.0f, 1.0f, true}, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Voice> voices{c.voice};
        SoundOutputProbe::Advance(voices, 0.2);
        if (!c.after) {
            EXPECT_TRUE(voices.empty());
            continue;
        }
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_NEAR(voices[0].position, *c.after, 1e-9);
    }
}

// The dummy driver plays nowhere, so the queue is the device's only trace.
class SoundOutputTest : public SoundVoicesTest {
protected:
    // Optional, so that a variable that was not set is unset again afterwards instead of being
    // left empty.
    std::optional<std::string> previousDriver;
    std::unique_ptr<SoundOutput> output;

    void SetUp() override {
        SoundVoicesTest::SetUp();
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) {
            // Copied into a string, as the pointer from getenv may not survive the setenv below.
            previousDriver = d;
        }
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        output = SoundOutput::Open(&why);
        if (!output) {
            GTEST_SKIP() << "no dummy sound device: " << why;
        }
    }
    void TearDown() override {
        // Closes the device before the environment and the files it was opened with are put back.
        output.reset();
        if (previousDriver) {
            ::setenv("SDL_AUDIODRIVER", previousDriver->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
        SoundVoicesTest::TearDown();
    }

    // A ramp: each sample says where in the clip it is (0.9 at the end of its second).
    void WriteRamp() {
        std::vector<int64_t> raw;
        for (int i = 0; i < 8000; ++i) {
            // 29491 is about 0.9 * 32768, so the sample at t seconds reads 0.9 * t. Tests multiply
            // the expected position by 0.9f for this reason.
            raw.push_back(i * 29491 / 8000);
        }
        Write("audio/ramp.wav", Wav({1, 1, 8000, 16}, Samples(raw, 16)));
    }
    // Stops the device taking from the queue and leaves `seconds` of silence in it.
    void HoldWithQueued(double seconds) {
        const uint32_t device = SoundOutputProbe::Device(*output);
        // Paused before the queue is cleared and refilled; a running device would eat into the
        // silence and make the queued time uncertain.
        SDL_PauseAudioDevice(device, 1);
        SDL_ClearQueuedAudio(device);
        // Two floats for each frame. With 0 seconds the list is empty and the queue is simply left
        // cleared.
        const std::vector<float> waiting(static_cast<size_t>(SoundOutputProbe::Rate(*output) * seconds) * 2, 0.0f);
        if (!waiting.empty()) {
            SDL_QueueAudio(device, waiting.data(), static_cast<uint32_t>(waiting.size() * sizeof(float)));
        }
    }

    int64_t QueuedFrames() const {
        // SDL reports bytes; a stereo frame of floats takes 8 of them.
        return SDL_GetQueuedAudioSize(SoundOutputProbe::Device(*output)) / (2 * sizeof(float));
    }
};

TEST_F(SoundOutputTest, KeepsAboutTheLeadTimeQueuedAndNeverMore) {
    World world;
    AudioSource* tone = Speaker(world, "Tone", "audio/tone.wav");
    tone->SetLoop(true);
    tone->Play();
    world.Step(1 / 60.f);
    const int rate = SoundOutputProbe::Rate(*output);
    ASSERT_GT(rate, 0);
    // The 0.08 s must match the lead time that the output keeps. At a rate of 48000 it would be
    // 3840 frames.
    const auto lead = static_cast<int64_t>(rate * 0.08);

    // Held still, the queue holds exactly what was mixed.
    SDL_PauseAudioDevice(SoundOutputProbe::Device(*output), 1);
    SDL_ClearQueuedAudio(SoundOutputProbe::Device(*output));
    output->Update(AudioDevice::Current());
    EXPECT_EQ(QueuedFrames(), lead);
    world.Step(1 / 60.f);
    output->Update(AudioDevice::Current());
    EXPECT_EQ(QueuedFrames(), lead); // full: nothing more
    // Emptied, it is topped up to the lead again, not beyond.
    SDL_ClearQueuedAudio(SoundOutputProbe::Device(*output));
    output->Update(AudioDevice::Current());
    EXPECT_EQ(QueuedFrames(), lead);

    // Running, the device drains it and frame after frame it stays at most the lead.
    SDL_PauseAudioDevice(SoundOutputProbe::Device(*output), 0);
    // The upper bound holds however fast the loop runs, since a full queue gets nothing more. It
    // cannot be empty either, because each count directly follows a refill.
    for (int frame = 0; frame < 10; ++frame) {
        world.Step(1 / 60.f);
        output->Update(AudioDevice::Current());
        EXPECT_LE(QueuedFrames(), lead);
        EXPECT_GT(QueuedFrames(), 0);
    }
}

TEST_F(SoundOutputTest, MixesFromWhereTheVoicesWillBeWhenTheQueueRunsOut) {
    WriteRamp();
    World world;
    AudioSource* ramp = Speaker(world, "Ramp", "audio/ramp.wav");
    ramp->SetPitch(2.0f);
    ramp->Play();
    // The step of 0.125 s at pitch 2 puts the source at 0.25 s.
    world.Step(0.125f); // 0.25 s into the clip
    const uint32_t device = SoundOutputProbe::Device(*output);
    const int rate = SoundOutputProbe::Rate(*output);
    SDL_PauseAudioDevice(device, 1);
    SDL_ClearQueuedAudio(device);
    // 50 ms already waiting to be played: 0.1 s more of the clip at pitch 2.
    const std::vector<float> waiting(static_cast<size_t>(rate / 20) * 2, 0.0f);
    ASSERT_EQ(SDL_QueueAudio(device, waiting.data(), static_cast<uint32_t>(waiting.size() * sizeof(float))), 0);
    // New sound is heard only after the 50 ms already queued, so mixing must start at 0.25 + 0.05
    // * 2 = 0.35 s.
    output->Update(AudioDevice::Current());
    const auto& mixed = SoundOutputProbe::Mixed(*output);
    // Only the gap up to the lead is mixed, 80 - 50 = 30 ms, with two floats for each frame.
    ASSERT_EQ(mixed.size(), static_cast<size_t>(static_cast<int64_t>(rate * 0.08) - rate / 20) * 2);
    EXPECT_NEAR(mixed[0], 0.35f * 0.9f, 1e-3f);
    EXPECT_NEAR(mixed[1], 0.35f * 0.9f, 1e-3f);
    // And on at pitch 2 through the stretch.
    const size_t last = mixed.size() / 2 - 1;
    // One output frame lasts 1 / rate seconds and moves 2 / rate through the clip, so the last
    // frame proves that the pitch holds over the whole stretch.
    EXPECT_NEAR(mixed[2 * last], (0.35f + 2.0f * static_cast<float>(last) / static_cast<float>(rate)) * 0.9f, 1e-3f);
}

TEST_F(SoundOutputTest, CarriesOnFromTheLastStretchUnlessTheSourceJumped) {
    WriteRamp();
    World world;
    AudioSource* ramp = Speaker(world, "Ramp", "audio/ramp.wav");
    ramp->Play();
    world.Step(0.125f);
    HoldWithQueued(0.0);
    output->Update(AudioDevice::Current()); // 80 ms from 0.125 s
    // A reference to the output's own buffer, so after each Update below it shows the newest
    // stretch.
    const auto& mixed = SoundOutputProbe::Mixed(*output);
    ASSERT_FALSE(mixed.empty());
    EXPECT_NEAR(mixed[0], 0.125f * 0.9f, 1e-3f);

    // The device took a block more than the frame lasted: the engine says 0.1917 s, but the
    // sound goes on where it left off.
    world.Step(1 / 60.f);
    // The engine's time is 0.125 + 0.0167 = 0.1417 s, and with the 0.05 s queued that makes
    // 0.1917. The last stretch ended at 0.125 + 0.08 = 0.205. Starting at the engine's figure
    // would repeat 13 ms of sound, an audible stutter, so the small difference is ignored.
    HoldWithQueued(0.05);
    output->Update(AudioDevice::Current());
    ASSERT_FALSE(mixed.empty());
    EXPECT_NEAR(mixed[0], 0.205f * 0.9f, 1e-3f);

    // A real jump is followed.
    ramp->SetTime(0.6);
    // With an empty queue the mix starts right at the new time; 0.6 is too far from where the last
    // stretch ended to be taken for drift.
    HoldWithQueued(0.0);
    output->Update(AudioDevice::Current());
    ASSERT_FALSE(mixed.empty());
    EXPECT_NEAR(mixed[0], 0.6f * 0.9f, 1e-3f);

    // Played again, it starts over even where that is close to where the last play was going.
    ramp->Play();
    HoldWithQueued(0.07);
    output->Update(AudioDevice::Current()); // from 0.07 s to 0.08 s
    world.Step(1 / 60.f);
    // The last stretch ended at 0.08 s and the new play is due at 0.07, a difference of 10 ms,
    // smaller than the 13 ms ignored above. Distance alone cannot reveal the restart, so the
    // output must recognise a new play by other means.
    ramp->Play();
    HoldWithQueued(0.07);
    output->Update(AudioDevice::Current());
    ASSERT_FALSE(mixed.empty());
    EXPECT_NEAR(mixed[0], 0.07f * 0.9f, 1e-3f);
}

TEST_F(SoundOutputTest, WithNothingPlayingItQueuesSilenceWithoutComplaint) {
    World world;
    LogCapture log;
    output->Update(AudioDevice::Current());
    // Silence is queued as well, so a sound that starts later finds the queue at its usual length.
    EXPECT_GT(QueuedFrames(), 0);
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Texts());
}

} // namespace
