/*
 * Loads clips by content path, keeps them for later requests, and tracks the sources of one world.
 * Sources add themselves in Awake and remove themselves in OnDestroy; the list holds raw pointers
 * and owns nothing, so it relies on both calls.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Time.h"

namespace engine {

AudioDevice& AudioDevice::Current() { return World::Current().Service<AudioDevice>(); }

void AudioDevice::SetContentRoot(std::string path) { engine::ContentRoot::Set(path); }

std::string AudioDevice::ContentRoot() { return engine::ContentRoot::Get().string(); }

double AudioDevice::Now() { return Time::unscaledTime; }

std::shared_ptr<const AudioClip> AudioDevice::LoadClip(const std::string& contentPath) {
    if (const auto it = clips_.find(contentPath); it != clips_.end()) {
        return it->second;
    }
    const std::string file = (std::filesystem::path(ContentRoot()) / contentPath).string();
    auto clip = AudioClip::LoadFile(file, contentPath);
    // A failed load is stored as null too, so later requests for that path return null without
    // touching the file again.
    clips_.emplace(contentPath, clip);
    return clip;
}

std::vector<AudioSource*> AudioDevice::PlayingSources() const {
    std::vector<AudioSource*> out;
    for (AudioSource* s : sources_) {
        if (s->isPlaying()) {
            out.push_back(s);
        }
    }
    return out;
}

void AudioDevice::Register(AudioSource* source) {
    // A second registration is ignored, so PlayingSources cannot list a source twice.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
        sources_.push_back(source);
    }
}

void AudioDevice::Unregister(AudioSource* source) { std::erase(sources_, source); }

} // namespace engine
