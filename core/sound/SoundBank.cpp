/*
 * Plays one bank's clips through an audio source on the same object, either in the bank's own play
 * order or by authored index. clips is the authored list and clipsArr the play order made from it,
 * shuffled when randomClips is set. init() has to run before play(), since clipsArr starts empty
 * and play() then only logs a warning. play(int) reads clips directly and so needs no play order.
 * Both overloads share currentClipIndex and the source found by Source().
 */
#include "core/sound/SoundBank.h"

#include "engine/audio/AudioClipField.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor {

namespace {
const bool clipTypes = engine::RegisterEnum<ClipType>("ClipType", {{"MUSIC", ClipType::MUSIC},
                                                                   {"WALK", ClipType::WALK},
                                                                   {"PLAYER", ClipType::PLAYER},
                                                                   {"GAMEPLAY", ClipType::GAMEPLAY},
                                                                   {"UI_EFFECT", ClipType::UI_EFFECT},
                                                                   {"WEAPON_SHOOT", ClipType::WEAPON_SHOOT},
                                                                   {"DESIGNING", ClipType::DESIGNING}});
const auto registration = engine::RegisterComponent<SoundBank>("SoundBank")
                              .Field("clips", &SoundBank::clips)
                              .Field("randomClips", &SoundBank::randomClips)
                              // "type" names the component in a file, so the kind is authored as clipType.
                              .Field("clipType", &SoundBank::type)
                              .Method("play", static_cast<void (SoundBank::*)()>(&SoundBank::play))
                              .Method("stop", &SoundBank::stop);
} // namespace

void SoundBank::Awake() { audSource = GetComponent<engine::AudioSource>(); }

// Looks the source up again while none is stored, so a call before Awake still finds it; callers
// must expect null.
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
        // With three clips the draws come from 0 to 2, then 0 to 1, then 0. The pick is used as an
        // index, so Range must leave its upper bound out.
        const int pick = engine::Random::Range(0, static_cast<int>(pool.size()));
        clipsArr.push_back(pool[static_cast<size_t>(pick)]);
        pool.erase(pool.begin() + pick);
    }
}

void SoundBank::init() {
    BuildOrder();
    currentClipIndex = 0;
}

// Starts the round again. A shuffled bank gets a new order; an ordered one keeps the list copied
// by init(), so a later change to clips needs init().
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
    // With three clips the index runs 0, 1, 2 and then returns to 0. The new shuffle may begin
    // with the clip that has just played.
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

// Being const it cannot call Source(), so it reports false until another call has stored the
// source.
bool SoundBank::isPlaying() const { return audSource && audSource->isPlaying(); }

void SoundBank::setPitch(float f) {
    if (engine::AudioSource* s = Source()) {
        s->SetPitch(f);
    }
}

// Starts the source without choosing a clip, so the play order does not move.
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
