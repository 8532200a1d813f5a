/*
 * Reads a WAV header from memory or from a file and works out how many sample frames are present,
 * without decoding any samples. ReadWavFile loads the whole file and hands it to ReadWavInfo,
 * which walks the chunks in order, checks the format chunk, and returns at the first data chunk.
 * Chunks of other kinds are skipped. Each failure leaves through Fail, which fills the optional
 * message and returns nothing.
 */
#include "engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// Builds the little-endian value byte by byte, so neither the host's byte order nor alignment
// matters. The casts come before the shifts because a top byte of 128 or more would not fit a
// signed int.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::optional<WavInfo> Fail(std::string* error, const char* what) {
    if (error) {
        *error = what;
    }
    return std::nullopt;
}

} // namespace

std::optional<WavInfo> ReadWavInfo(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return Fail(error, "not a RIFF/WAVE file");
    }
    WavInfo info;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        // Held in 64 bits so that rounding an odd size up to even cannot wrap, even for
        // 0xFFFFFFFF.
        const uint64_t size = U32(chunk + 4);
        const size_t body = at + 8;
        // Cannot underflow: the loop condition guarantees that the 8 header bytes are there.
        const size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both the claimed size and the bytes really present must cover the fields read below.
            if (size < 16 || available < 16) {
                return Fail(error, "the format chunk is too short");
            }
            const uint8_t* f = bytes.data() + body;
            int tag = U16(f);
            // The extensible format names its real format in the first bytes of a sub-format id.
            if (tag == 0xFFFE) {
                if (size < 40 || available < 40) {
                    return Fail(error, "the extensible format chunk is too short");
                }
                tag = U16(f + 24);
            }
            info.format = tag;
            info.channels = U16(f + 2);
            // A rate too large for int turns negative here and is rejected by the check for values
            // <= 0.
            info.sampleRate = static_cast<int>(U32(f + 4));
            info.blockAlign = U16(f + 12);
            info.bitsPerSample = U16(f + 14);
            const bool pcm = tag == WavInfo::Pcm && (info.bitsPerSample == 8 || info.bitsPerSample == 16 ||
                                                     info.bitsPerSample == 24 || info.bitsPerSample == 32);
            const bool flt = tag == WavInfo::Float && (info.bitsPerSample == 32 || info.bitsPerSample == 64);
            if (!pcm && !flt) {
                return Fail(error, "the sample format is neither integer PCM (8 to 32 bits) nor float (32 or 64 bits)");
            }
            if (info.channels <= 0 || info.sampleRate <= 0) {
                return Fail(error, "the channel count or sample rate is zero");
            }
            // 2 channels of 16 bits need a block of 4 bytes. With the checks above, this also
            // guarantees a nonzero divisor for the frame count.
            if (info.blockAlign != info.channels * info.bitsPerSample / 8) {
                return Fail(error, "the block size does not match the channels and bits per sample");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                return Fail(error, "the data chunk comes before the format chunk");
            }
            // A chunk that claims 1000 bytes when 402 remain, with blocks of 4, gives 100 frames
            // and is marked truncated; the partial frame is dropped.
            const uint64_t held = size <= available ? size : available;
            info.truncated = size > available;
            info.frames = static_cast<int64_t>(held / static_cast<uint64_t>(info.blockAlign));
            return info;
        }
        // Chunks are padded to an even size.
        at = body + static_cast<size_t>(size + (size & 1));
    }
    return Fail(error, haveFormat ? "there is no data chunk" : "there is no format chunk");
}

std::optional<WavInfo> ReadWavFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(error, "the file cannot be read");
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadWavInfo(bytes, error);
}

} // namespace engine
