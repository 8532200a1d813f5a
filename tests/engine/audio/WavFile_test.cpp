/*
 * WAV files are assembled in memory and given to the header reader, which must report the right
 * layout or refuse with a reason. The helpers nest: the Put functions write single fields, Format
 * and Extensible build the body of a format chunk, Chunk adds a tag and size, and Riff joins
 * chunks into a file. The last two tests leave memory for the disk, checking the shipped clips and
 * how the device handles clips it cannot load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as WAV requires: 8000 is 0x1F40 and becomes 40 1F. Bits above the sixteenth are
// dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Byte by byte: GCC 12 misreads range inserts into byte vectors as overflows.
void Append(Bytes& b, const Bytes& more) {
    for (uint8_t v : more) {
        b.push_back(v);
    }
}
// Writes exactly four characters and no terminator, which is why the format tag is passed with its
// trailing space.
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// A claimed size lets the header disagree with the body, as in a file cut short. The default
// UINT32_MAX means the real size, so that one value cannot be claimed.
Bytes Chunk(const char* tag, const Bytes& body, uint32_t claimedSize = UINT32_MAX) {
    Bytes b;
    PutTag(b, tag);
    Put32(b, claimedSize == UINT32_MAX ? static_cast<uint32_t>(body.size()) : claimedSize);
    Append(b, body);
    // Chunks start at even offsets. The padding byte is not counted in the size: a body of 7 bytes
    // gives a size of 7 but takes up 8.
    if (body.size() % 2 == 1) {
        b.push_back(0);
    }
    return b;
}

// Gives the plain 16-byte format body. A negative block size means it is derived from the other
// values; passing one allows a mismatch.
Bytes Format(int tag, int channels, int rate, int bits, int blockAlign = -1) {
    Bytes f;
    Put16(f, static_cast<uint32_t>(tag));
    Put16(f, static_cast<uint32_t>(channels));
    Put32(f, static_cast<uint32_t>(rate));
    // Bytes in one frame across all channels: stereo 24-bit gives 2 * 24 / 8 = 6.
    const int align = blockAlign < 0 ? channels * bits / 8 : blockAlign;
    // Bytes per second, for example 48000 * 6 = 288000.
    Put32(f, static_cast<uint32_t>(rate * align));
    Put16(f, static_cast<uint32_t>(align));
    Put16(f, static_cast<uint32_t>(bits));
    return f;
}

Bytes Extensible(int channels, int rate, int bits, int subFormat) {
    Bytes f = Format(0xFFFE, channels, rate, bits);
    // The number of extension bytes after this field: 16 + 2 + 22 makes the 40 bytes of the
    // finished body.
    Put16(f, 22);
    Put16(f, static_cast<uint32_t>(bits));
    Put32(f, 0);
    Put16(f, static_cast<uint32_t>(subFormat));
    // 26 bytes are written so far. The remaining 14 belong to the sub-format id, of which just the
    // leading number is filled in.
    f.resize(40, 0);
    return f;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes& c : chunks) {
        Append(body, c);
    }
    Bytes b;
    PutTag(b, "RIFF");
    // The size counts the WAVE tag and the chunks but not the 8 bytes of tag and size before them.
    Put32(b, static_cast<uint32_t>(body.size()));
    Append(b, body);
    return b;
}

TEST(WavFile, ReadsTheLayoutAndLengthOfValidFiles) {
    struct Case {
        std::string name;
        Bytes bytes;
        int format, channels, rate, bits;
        int64_t frames;
        bool truncated;
    };
    // Frames are data bytes divided by the block size, so 16000 / 2 = 8000. The odd JUNK and LIST
    // bodies make the reader step over padding. Seven bytes in 2-byte frames give 3 frames, and
    // the leftover byte does not count as truncation. A claim of 1000 bytes with 100 present gives
    // 50 frames and does. The extensible file reports its sub-format, 1, as the format.
    const std::vector<Case> cases{
        {"mono 16-bit", Riff({Chunk("fmt ", Format(1, 1, 8000, 16)), Chunk("data", Bytes(16000))}), 1, 1, 8000, 16, 8000, false},
        {"stereo 24-bit", Riff({Chunk("fmt ", Format(1, 2, 48000, 24)), Chunk("data", Bytes(6 * 100))}), 1, 2, 48000, 24, 100, false},
        {"float, other chunks around", Riff({Chunk("JUNK", Bytes(3)), Chunk("fmt ", Format(3, 2, 44100, 32)),
                                              Chunk("LIST", Bytes(5)), Chunk("data", Bytes(8 * 441))}),
         3, 2, 44100, 32, 441, false},
        {"extensible PCM", Riff({Chunk("fmt ", Extensible(2, 22050, 16, 1)), Chunk("data", Bytes(4 * 10))}), 1, 2, 22050, 16, 10, false},
        {"8-bit with a partial last frame", Riff({Chunk("fmt ", Format(1, 2, 11025, 8)), Chunk("data", Bytes(7))}), 1, 2, 11025, 8, 3, false},
        {"data cut short", Riff({Chunk("fmt ", Format(1, 1, 8000, 16)), Chunk("data", Bytes(100), 1000)}), 1, 1, 8000, 16, 50, true},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto info = ReadWavInfo(c.bytes, &error);
        ASSERT_TRUE(info) << c.name << ": " << error;
        EXPECT_EQ(info->format, c.format) << c.name;
        EXPECT_EQ(info->channels, c.channels) << c.name;
        EXPECT_EQ(info->sampleRate, c.rate) << c.name;
        EXPECT_EQ(info->bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(info->frames, c.frames) << c.name;
        EXPECT_EQ(info->truncated, c.truncated) << c.name;
    }
}

TEST(WavFile, RefusesBrokenHeadersWithAReason) {
    const Bytes data = Chunk("data", Bytes(16));
    struct Case {
        std::string name;
        Bytes bytes;
        std::string reason;
    };
    Bytes notWave = Riff({Chunk("fmt ", Format(1, 1, 8000, 16)), data});
    // Offset 8 is the W of WAVE, after the 4-byte RIFF tag and the 4-byte size.
    notWave[8] = 'A';
    // The 12-bit and 4-bit cases pass a block size because the integer division would round it
    // down to 1 and 0. In the bad block size case two 16-bit channels need 4 bytes but the header
    // says 2. The last case lacks both chunks, and the missing format is the one reported.
    const std::vector<Case> cases{
        {"empty", {}, "not a RIFF/WAVE file"},
        {"not wave", notWave, "not a RIFF/WAVE file"},
        {"short format", Riff({Chunk("fmt ", Bytes(10)), data}), "the format chunk is too short"},
        {"short extensible", Riff({Chunk("fmt ", Format(0xFFFE, 1, 8000, 16)), data}), "the extensible format chunk is too short"},
        {"12-bit", Riff({Chunk("fmt ", Format(1, 1, 8000, 12, 2)), data}), "neither integer PCM"},
        {"compressed", Riff({Chunk("fmt ", Format(2, 1, 8000, 4, 1)), data}), "neither integer PCM"},
        {"no channels", Riff({Chunk("fmt ", Format(1, 0, 8000, 16)), data}), "channel count or sample rate is zero"},
        {"no rate", Riff({Chunk("fmt ", Format(1, 1, 0, 16)), data}), "channel count or sample rate is zero"},
        {"bad block size", Riff({Chunk("fmt ", Format(1, 2, 8000, 16, 2)), data}), "block size does not match"},
        {"data first", Riff({data, Chunk("fmt ", Format(1, 1, 8000, 16))}), "data chunk comes before the format chunk"},
        {"no data", Riff({Chunk("fmt ", Format(1, 1, 8000, 16))}), "there is no data chunk"},
        {"no format", Riff({Chunk("LIST", Bytes(4))}), "there is no format chunk"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadWavInfo(c.bytes, &error)) << c.name;
        // The reason is searched for as a part of the message, so the surrounding wording may
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(WavFile, EveryShippedClipIsASmallMonoClipOfKnownLength) {
    const std::filesystem::path audio = std::filesystem::path(SHOPFLOOR_CONTENT_DIR) / "audio";
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(audio)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        // The total is checked after the loop, so an empty folder cannot pass unnoticed.
        ++count;
        std::string error;
        const auto info = ReadWavFile(entry.path().string(), &error);
        ASSERT_TRUE(info) << entry.path() << ": " << error;
        EXPECT_EQ(info->channels, 1) << entry.path();
        EXPECT_EQ(info->sampleRate, 8000) << entry.path();
        EXPECT_FALSE(info->truncated) << entry.path();
        EXPECT_GT(info->frames, 0) << entry.path();
        EXPECT_LT(entry.file_size(), 10000u) << entry.path();
    }
    // Two clips for each kind of sound (music, steps, player, gameplay, interface) and one for each
    // designing effect (hammer hit, wall destroy, trowel, roller, photo).
    EXPECT_EQ(count, 15);

    World world;
    // The root is set for this one load and cleared straight after. The clip's path stays relative
    // to it, and its name drops the folder and the extension.
    AudioDevice::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    const auto click = AudioDevice::Current().LoadClip("audio/ui/ui_click.wav");
    AudioDevice::SetContentRoot("");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->name, "ui_click");
    EXPECT_EQ(click->path, "audio/ui/ui_click.wav");
    EXPECT_EQ(click->channels, 1);
    EXPECT_EQ(click->frequency, 8000);
    // 240 samples at 8000 per second give the 0.03 s checked below.
    EXPECT_EQ(click->samples, 240);
    EXPECT_DOUBLE_EQ(click->length, 0.03);
}

TEST(WavFile, AClipThatCannotBeLoadedIsNullAndLoggedOnce) {
    // A random number keeps separate runs from sharing a folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("shopfloor_audio_bad_clips_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "noise.wav", std::ios::binary) << "definitely not a wav";
    AudioDevice::SetContentRoot(dir.string());
    {
        World world;
        LogCapture log;
        AudioDevice& device = AudioDevice::Current();
        // The second round must return null again without another log line, so a failed load has
        // to be remembered.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(device.LoadClip("missing.wav"), nullptr);
            EXPECT_EQ(device.LoadClip("noise.wav"), nullptr);
        }
        EXPECT_EQ(log.Count("/missing.wav: the file cannot be read"), 1);
        EXPECT_EQ(log.Count("noise.wav: not a RIFF/WAVE file"), 1);
    }
    // Cleared before the folder goes, so no later load looks in a deleted place.
    AudioDevice::SetContentRoot("");
    std::filesystem::remove_all(dir);
}

} // namespace
