#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;

// One clip started on a source, as the mixer saw it.
struct AudioPlayRecord {
    // The clip's content path, or its name for a clip not loaded from a file.
    std::string clip;
    // The name of the source's object.
    std::string source;
    // Engine time (unscaled seconds) and frame of the start.
    double time = 0.0;
    int64_t frame = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
};

// The world's audio output. Headless, it makes no sound; it loads clips, knows the sources and
// keeps a log of every clip started, for tests to read.
class AudioDevice : public WorldService {
public:
    static AudioDevice& Current();

    // Host setting: the folder clip paths are relative to. Defaults to the environment variable
    // SHOPFLOOR_CONTENT_DIR, else "content".
    static void SetContentRoot(std::string path);
    static std::string ContentRoot();

    // The clip at a content path ("audio/ui/ui_click.wav"), loaded once per world; null (logged
    // once) when the file is missing or not a usable WAV file.
    std::shared_ptr<const AudioClip> LoadClip(const std::string& contentPath);

    // The clock playback runs on: audio keeps real time, whatever the game's time scale.
    static double Now();

    const std::vector<AudioPlayRecord>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }
    // Sources whose clip is sounding now (playing, not paused, not yet ended), in creation order.
    std::vector<AudioSource*> PlayingSources() const;

private:
    friend class AudioSource;
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void RecordStart(AudioPlayRecord record) { history_.push_back(std::move(record)); }

    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioPlayRecord> history_;
};

} // namespace engine
