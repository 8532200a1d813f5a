#pragma once
#include <string>
#include <vector>

#include "hotel_salon/salon/Quality.h"

namespace shopfloor::salon {

class HairColorData;
class HairstyleData;

// The outcome of one haircut, kept by its client: how much of the wanted cut was done, and the
// hairstyle and colour picked against the wanted ones (the same record, not the same name).
struct HaircuttingResult {
    float DoneHairCutRatio = 0.0f;
    std::vector<HairstyleData*> HairstyleOptions;
    HairstyleData* TargetHairstyle = nullptr;
    HairstyleData* DoneHairstyle = nullptr;
    std::vector<HairColorData*> HairColorsOptions;
    HairColorData* TargetHairColor = nullptr;
    HairColorData* DoneHairColor = nullptr;

    // 0 to 1: half for the cut, a quarter each for the right hairstyle and colour.
    float GetTotalScore() const;
    // 0 to 0.75; below 0.1 it counts as none.
    float GetPenaltyRatio() const;
    // Awesome with all three of cut ratio 0.5 or more, right hairstyle, right colour; Good with two.
    Quality GetTotalQuality() const;
    void SetBestComplete();
    std::string ToString() const;

private:
    bool HairstyleMatches() const { return DoneHairstyle == TargetHairstyle; }
    bool ColorMatches() const { return DoneHairColor == TargetHairColor; }
};

} // namespace shopfloor::salon
