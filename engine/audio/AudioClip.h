#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A sound as the engine knows it: its length and layout. The headless engine plays no samples,
// so none are kept.
struct AudioClip {
    // The file name without its extension.
    std::string name;
    // The content path it was loaded from ("audio/ui/ui_click.wav"); empty for a made clip.
    std::string path;
    int channels = 1;
    int frequency = 44100;
    // Sample frames per channel.
    int64_t samples = 0;
    double length = 0.0;

    // A clip of this many frames, not backed by a file.
    static std::shared_ptr<const AudioClip> Create(std::string name, int64_t samples, int channels, int frequency);
    // Reads a WAV file's header; logs one line naming the file and returns null when it cannot.
    static std::shared_ptr<const AudioClip> LoadFile(const std::string& filePath, std::string contentPath = {});
};

} // namespace engine
