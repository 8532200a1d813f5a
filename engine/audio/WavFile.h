#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// What the header of a RIFF/WAVE file says about its samples.
struct WavInfo {
    enum Format { Pcm = 1, Float = 3 };
    int format = Pcm;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    // Sample frames (one sample per channel) in the data chunk.
    int64_t frames = 0;
    // The data chunk claims more bytes than the file holds; `frames` counts what is there.
    bool truncated = false;

    double Length() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Reads the chunks up to and including "data". On failure returns nothing and, when `error` is
// given, says what is wrong.
std::optional<WavInfo> ReadWavInfo(std::span<const uint8_t> bytes, std::string* error = nullptr);
std::optional<WavInfo> ReadWavFile(const std::string& path, std::string* error = nullptr);

} // namespace engine
