#pragma once
#include <memory>
#include <vector>

#include "core/sound/ClipTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

// One kind of sound: an authored list of clips played on the bank's own audio source, so a new
// sound of a kind cuts off the previous one.
class SoundBank : public engine::Behaviour {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    std::vector<Clip> clips;
    engine::Handle<engine::AudioSource> audSource;
    std::vector<Clip> clipsArr;
    int currentClipIndex = 0;
    bool randomClips = true;
    ClipType type = ClipType::MUSIC;

    void Awake() override;

    void init();
    // The next clip of the play order.
    void play();
    // Clip `index` of the authored list; an index outside it is logged and skipped.
    void play(int index);
    void reinit();
    bool isPlaying() const;
    void setPitch(float f);
    void resume();
    void stop();
    void pause();

private:
    void BuildOrder();
    engine::AudioSource* Source();
};

} // namespace shopfloor
