/*
 * Finds the sound banks on its child objects, keys them by kind and forwards play and stop
 * requests to the matching one. PlayClip is the common path for effects and checks playingSound,
 * while PlayMusic and ResumeMusic check playingMusic. Stopping and pausing check neither flag, so
 * a sound can still be silenced after its switch is off. Requests made before Awake has filled the
 * map find no bank.
 */
#include "core/sound/SoundEngine.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<SoundEngine>("SoundEngine")
                              .Method("SetMusic", &SoundEngine::SetMusic)
                              .Method("SwitchMusic", &SoundEngine::SwitchMusic)
                              .Method("SetSound", &SoundEngine::SetSound)
                              .Method("StopMusic", &SoundEngine::StopMusic);
} // namespace

const char* ClipTypeName(ClipType type) {
    switch (type) {
    case ClipType::MUSIC: return "MUSIC";
    case ClipType::WALK: return "WALK";
    case ClipType::PLAYER: return "PLAYER";
    case ClipType::GAMEPLAY: return "GAMEPLAY";
    case ClipType::UI_EFFECT: return "UI_EFFECT";
    case ClipType::WEAPON_SHOOT: return "WEAPON_SHOOT";
    case ClipType::DESIGNING: return "DESIGNING";
    }
    return "UNKNOWN";
}

void SoundEngine::Awake() {
    Singleton<SoundEngine>::Awake();
    // An engine that is not the registered instance stops here, with its banks left uninitialised.
    if (!IsRegisteredInstance()) {
        return;
    }
    soundBanks.clear();
    soundBanksDict.clear();
    for (SoundBank* bank : GetComponentsInChildren<SoundBank>(true)) {
        if (bank->gameObject() == gameObject()) {
            continue; // banks live on child objects
        }
        soundBanks.emplace_back(bank);
        bank->init();
        // The first bank found for a kind wins. A second one is already initialised and listed in
        // soundBanks, but GetBank does not return it.
        if (soundBanksDict.count(bank->type)) {
            engine::Log::Error(std::string("SoundEngine: a second bank of type ") + ClipTypeName(bank->type) +
                               " on '" + bank->gameObject()->name + "' is ignored");
            continue;
        }
        soundBanksDict[bank->type] = bank;
    }
}

SoundBank* SoundEngine::GetBank(ClipType type) const {
    auto it = soundBanksDict.find(type);
    return it == soundBanksDict.end() ? nullptr : it->second.Get();
}

void SoundEngine::PlayClip(ClipType type, int ind) {
    // The switch blocks new effects; one that is already playing runs on.
    if (!playingSound) {
        return;
    }
    SoundBank* bank = GetBank(type);
    if (!bank) {
        engine::Log::Warning(std::string("SoundEngine: no bank of type ") + ClipTypeName(type));
        return;
    }
    if (ind == -1) {
        bank->play();
    } else {
        bank->play(ind);
    }
}

void SoundEngine::PlayWalkEffect() {
    PlayClip(ClipType::WALK, step);
    // The index alternates 0, 1, 0, 1, matching STEP_1 and STEP_2, and advances even while sound
    // is off.
    step = (step + 1) % 2;
}

void SoundEngine::StopClip(ClipType type) {
    if (SoundBank* bank = GetBank(type)) {
        bank->stop();
    }
}

void SoundEngine::PlayMusic(MusicType type) {
    if (!playingMusic) {
        return;
    }
    SoundBank* bank = GetBank(ClipType::MUSIC);
    if (!bank) {
        engine::Log::Warning("SoundEngine: no bank of type MUSIC");
        return;
    }
    // Undoes a pitch set earlier through the bank, so the track starts at pitch 1.
    bank->setPitch(1.0f);
    bank->play(static_cast<int>(type));
}

void SoundEngine::StopMusic() { StopClip(ClipType::MUSIC); }

void SoundEngine::PauseMusic() {
    if (SoundBank* bank = GetBank(ClipType::MUSIC)) {
        bank->pause();
    }
}

void SoundEngine::ResumeMusic() {
    if (!playingMusic) {
        return;
    }
    if (SoundBank* bank = GetBank(ClipType::MUSIC)) {
        bank->resume();
    }
}

void SoundEngine::SetMusic(bool flag) {
    // The flag is set first because PlayMusic returns at once while it is false. Switching on
    // starts the default track, index 0, whatever was requested while music was off.
    playingMusic = flag;
    if (flag) {
        PlayMusic(MusicType::DEFAULT);
    } else {
        StopMusic();
    }
}

bool SoundEngine::HasMusicPlaying() const {
    SoundBank* bank = GetBank(ClipType::MUSIC);
    return bank && bank->isPlaying();
}

} // namespace shopfloor
