#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::string& ContentRootSetting() {
    static std::string root;
    return root;
}
} // namespace

AudioDevice& AudioDevice::Current() { return World::Current().Service<AudioDevice>(); }

void AudioDevice::SetContentRoot(std::string path) { ContentRootSetting() = std::move(path); }

std::string AudioDevice::ContentRoot() {
    if (!ContentRootSetting().empty()) {
        return ContentRootSetting();
    }
    if (const char* env = std::getenv("SHOPFLOOR_CONTENT_DIR"); env && *env) {
        return env;
    }
    return "content";
}

double AudioDevice::Now() { return Time::unscaledTime; }

std::shared_ptr<const AudioClip> AudioDevice::LoadClip(const std::string& contentPath) {
    if (const auto it = clips_.find(contentPath); it != clips_.end()) {
        return it->second;
    }
    const std::string file = (std::filesystem::path(ContentRoot()) / contentPath).string();
    auto clip = AudioClip::LoadFile(file, contentPath);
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
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
        sources_.push_back(source);
    }
}

void AudioDevice::Unregister(AudioSource* source) { std::erase(sources_, source); }

} // namespace engine
