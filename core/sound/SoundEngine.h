#pragma once
#include <map>
#include <vector>

#include "core/sound/ClipTypes.h"
#include "core/Singleton.h"
#include "core/sound/SoundBank.h"

namespace shopfloor {

// Plays every sound of the game through the banks below it. Music and effects are switched
// separately (the settings apply the saved choices).
class SoundEngine : public Singleton<SoundEngine> {
public:
    std::vector<engine::Handle<SoundBank>> soundBanks;
    bool playingSound = true;
    bool playingMusic = true;
    int step = 0;
    std::map<ClipType, engine::Handle<SoundBank>> soundBanksDict;

    void Awake() override;

    // ind -1 plays the bank's next clip in its play order.
    void PlayClip(ClipType type, int ind);
    void PlayUIClip(UIClipType clip) { PlayClip(ClipType::UI_EFFECT, static_cast<int>(clip)); }
    void PlayPlayerEffect(PlayerEffect ef) { PlayClip(ClipType::PLAYER, static_cast<int>(ef)); }
    void PlayGameEffect(GameplayEffect ef) { PlayClip(ClipType::GAMEPLAY, static_cast<int>(ef)); }
    void PlayDesigningSound(DesigningEffect ef) { PlayClip(ClipType::DESIGNING, static_cast<int>(ef)); }
    void PlayWeaponShoot(int ef) { PlayClip(ClipType::WEAPON_SHOOT, ef); }
    void PlayWalkEffect();
    void StopClip(ClipType type);
    void StopDesigningSound() { StopClip(ClipType::DESIGNING); }

    void PlayMusic(MusicType type);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    void SetMusic(bool flag);
    void SwitchMusic() { SetMusic(!playingMusic); }
    void SetSound(bool flag) { playingSound = flag; }
    bool GetMusic() const { return playingMusic; }
    bool ShouldPlayingMusic() const { return playingMusic; }
    bool GetSound() const { return playingSound; }
    bool IsPlayingSound() const { return playingSound; }
    bool ShouldPlaySound() const { return playingSound; }
    bool HasMusicPlaying() const;
    bool IsMusicStopped() const { return !HasMusicPlaying(); }
    SoundBank* GetBank(ClipType type) const;
};

} // namespace shopfloor
