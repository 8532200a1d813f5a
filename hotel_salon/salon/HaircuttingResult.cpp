/*
 * Scores a finished haircut against what was asked, from the cut ratio and whether style and
 * colour match. Score, penalty and quality are each worked out afresh from the same fields, so
 * they follow any change to them.
 */
#include "hotel_salon/salon/HaircuttingResult.h"

#include <charconv>

#include "hotel_salon/salon/HairColorData.h"
#include "hotel_salon/salon/HairstyleData.h"

namespace shopfloor::salon {

namespace {
std::string FloatText(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string's end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The authored asset's name: its file name without folder and extension.
std::string AssetName(const engine::DataAsset* asset) {
    if (!asset) {
        return "null";
    }
    const std::string& path = asset->AssetPath();
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the last dot only: "hair/bob.v2.asset" gives "bob.v2".
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

float HaircuttingResult::GetTotalScore() const {
    return 0.5f * DoneHairCutRatio + (HairstyleMatches() ? 0.25f : 0.0f) + (ColorMatches() ? 0.25f : 0.0f);
}

// Ranges from 0 to 0.75 for a cut ratio within 0 to 1, and small penalties are dropped: 0.8 with
// both matches gives 0.05, returned as 0.
float HaircuttingResult::GetPenaltyRatio() const {
    const float ratio =
        0.25f * (1.0f - DoneHairCutRatio) + (HairstyleMatches() ? 0.0f : 0.25f) + (ColorMatches() ? 0.0f : 0.25f);
    return ratio < 0.1f ? 0.0f : ratio;
}

Quality HaircuttingResult::GetTotalQuality() const {
    // A half-done cut already counts as met, so 0.5 with both matches is Awesome.
    const int met = (DoneHairCutRatio >= 0.5f ? 1 : 0) + (HairstyleMatches() ? 1 : 0) + (ColorMatches() ? 1 : 0);
    return met == 3 ? Quality::Awesome : met == 2 ? Quality::Good : Quality::Bad;
}

// Copies the targets, so they must be set first.
void HaircuttingResult::SetBestComplete() {
    DoneHairCutRatio = 1.0f;
    DoneHairstyle = TargetHairstyle;
    DoneHairColor = TargetHairColor;
}

std::string HaircuttingResult::ToString() const {
    return "DoneHairCutRatio: " + FloatText(DoneHairCutRatio) + "\n" + "TargetHairstyle: " + AssetName(TargetHairstyle) +
           "\nDoneHairstyle: " + AssetName(DoneHairstyle) + "\nTargetHairColor: " + AssetName(TargetHairColor) +
           "\nDoneHairColor: " + AssetName(DoneHairColor);
}

} // namespace shopfloor::salon
