/*
 * Plays clips through one audio source, either in sequence or by index. The authored list is
 * clips, while clipsArr is the play order that BuildOrder derives from it. play() walks clipsArr,
 * so init must run first or it only logs a warning; play(index) reads clips directly and needs no
 * order.
 */
#include "core/SoundBank.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor {

void SoundBank::Awake() { audSource = GetComponent<engine::AudioSource>(); }

// Looks the source up again while the handle is empty, so calls made before Awake work too.
engine::AudioSource* SoundBank::Source() {
    if (!audSource) {
        audSource = GetComponent<engine::AudioSource>();
    }
    return audSource.Get();
}

void SoundBank::BuildOrder() {
    if (!randomClips) {
        clipsArr = clips;
        return;
    }
    // Draw from a pool until it is empty: each clip once, in a uniformly random order.
    std::vector<Clip> pool = clips;
    clipsArr.clear();
    while (!pool.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(pool.size()));
        clipsArr.push_back(pool[static_cast<size_t>(pick)]);
        pool.erase(pool.begin() + pick);
    }
}

void SoundBank::init() {
    BuildOrder();
    currentClipIndex = 0;
}

// With a fixed order only the position is rewound; a changed clips list is picked up by init, not
// here.
void SoundBank::reinit() {
    if (randomClips) {
        BuildOrder();
    }
    currentClipIndex = 0;
}

void SoundBank::play() {
    engine::AudioSource* source = Source();
    if (clipsArr.empty() || !source) {
        engine::Log::Warning(std::string("Sound bank ") + ClipTypeName(type) + " has no clips or no audio source");
        return;
    }
    if (currentClipIndex < 0 || currentClipIndex >= static_cast<int>(clipsArr.size())) {
        currentClipIndex = 0;
    }
    source->SetClip(clipsArr[static_cast<size_t>(currentClipIndex)]);
    source->Play();
    currentClipIndex += 1;
    // The next order is drawn as soon as the last clip starts. With three clips, the third call
    // plays index 2, reshuffles if randomClips is set, and leaves index 0 for the fourth.
    if (currentClipIndex >= static_cast<int>(clipsArr.size())) {
        if (randomClips) {
            BuildOrder();
        }
        currentClipIndex = 0;
    }
}

void SoundBank::play(int index) {
    engine::AudioSource* source = Source();
    if (index < 0 || index >= static_cast<int>(clips.size()) || !clips[static_cast<size_t>(index)] || !source) {
        engine::Log::Warning(std::string("Sound bank ") + ClipTypeName(type) + " has no clip " + std::to_string(index));
        return;
    }
    currentClipIndex = index;
    source->SetClip(clips[static_cast<size_t>(index)]);
    source->Play();
}

// Being const, this reads the handle without the lookup in Source, and is false until a source has
// been found.
bool SoundBank::isPlaying() const { return audSource && audSource->isPlaying(); }

void SoundBank::setPitch(float f) {
    if (engine::AudioSource* s = Source()) {
        s->SetPitch(f);
    }
}

void SoundBank::resume() {
    if (engine::AudioSource* s = Source()) {
        s->Play();
    }
}

void SoundBank::stop() {
    if (engine::AudioSource* s = Source()) {
        s->Stop();
    }
}

void SoundBank::pause() {
    if (engine::AudioSource* s = Source()) {
        s->Pause();
    }
}

} // namespace shopfloor
