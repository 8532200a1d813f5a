/*
 * Builds clip descriptions, either from given numbers or from a WAV file, and hands them out as
 * shared read-only objects.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int64_t samples, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->frequency = frequency;
    clip->samples = samples;
    // The cast avoids integer division: 22050 samples at 44100 give 0.5 seconds, not 0. A
    // frequency of zero or less gives length 0.
    clip->length = frequency > 0 ? static_cast<double>(samples) / frequency : 0.0;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LoadFile(const std::string& filePath, std::string contentPath) {
    std::string error;
    const auto info = ReadWavFile(filePath, &error);
    if (!info) {
        Log::Error("Audio: cannot use " + filePath + ": " + error);
        return nullptr;
    }
    // A truncated file still yields a clip, so only a warning is logged.
    if (info->truncated) {
        Log::Warning("Audio: " + filePath + " is cut short; its clip is as long as the samples it holds");
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::filesystem::path(filePath).stem().string();
    clip->path = std::move(contentPath);
    clip->channels = info->channels;
    clip->frequency = info->sampleRate;
    clip->samples = info->frames;
    clip->length = info->Length();
    return clip;
}

} // namespace engine
