#pragma once
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Event.h"

namespace shopfloor::salon {

class HairColorData;
class HairstyleData;
class HairstyleLicenseData;
struct HaircuttingResult;

// The salon's manager: its lists of hair colours, hairstyle licences and hairstyles, the scoring
// and payment rules of a haircut, and the mini-game in progress.
class HairdressingManager : public Singleton<HairdressingManager> {
public:
    enum class HairdressingStages { Trimming = 0, ChangeHair = 1, ChangeHairColor = 2 };
    // One running mini-game.
    class HairdressingMinigame;

    static constexpr int SpeedupHairingPremiumPrice = 5;
    static inline engine::Event<> OnHairingMinigameComplete;
    engine::Event<HairstyleLicenseData*> OnNewLicenseBought;

    std::vector<HairstyleLicenseData*> LicensedHairstyleLicensesData;
    // A colour's index here is the colour number hair sets keep.
    std::vector<HairColorData*> hairColorsData;
    float maxCameraBiasWhileTrimming = 10.0f;
    float rotateCameraValue = 30.0f;
    float changeHairDryingDuration = 1.0f;
    float changeHairColorDryingDuration = 1.0f;

    // Built by Init.
    std::vector<HairstyleData*> manHairstylesData;
    std::vector<HairstyleData*> womanHairstylesData;
    // Set while a mini-game runs.
    std::shared_ptr<HairdressingMinigame> currentMinigame;
    bool init = false;

    const std::vector<HairColorData*>& HairColorsData() const { return hairColorsData; }
    float MaxCameraBiasWhileTrimming() const { return maxCameraBiasWhileTrimming; }
    // True exactly while a mini-game is in progress.
    bool MinigameActive() const { return currentMinigame != nullptr; }
    HairdressingMinigame* CurrentMinigame() const { return currentMinigame.get(); }

    // Builds the male and female hairstyle lists from the licences; runs once.
    void Init();
    void UnlockLicense(HairstyleLicenseData& license);
    // The done hairstyle's player price times the penalty ratio, to 2 decimals (ties to even).
    float GetPenaltyValue(const HaircuttingResult& result) const;
    float GetPaymentForDoneHairstyle(const HaircuttingResult& result) const;
    std::vector<HairstyleData*> GetMaleHairstylesForShop() const;
    std::vector<HairstyleData*> GetFemaleHairstylesForShop() const;
};

} // namespace shopfloor::salon
