/*
 * Sorts the licensed hairstyles into a male and a female list and works out what a finished
 * haircut earns. Init has to run before the shop lists hold anything, as it fills both from the
 * licences' products; it also points each hairstyle back at its licence, where the hairstyle then
 * reads its lock state. Penalty and payment both start from the store price of the done hairstyle.
 */
#include "hotel_salon/salon/HairdressingManager.h"

#include <cmath>

#include "core/Money.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "hotel_salon/salon/HairColorData.h"
#include "hotel_salon/salon/HaircuttingResult.h"
#include "hotel_salon/salon/HairstyleData.h"
#include "hotel_salon/salon/HairstyleLicenseData.h"

namespace shopfloor::salon {

namespace {
const auto registration =
    engine::RegisterComponent<HairdressingManager>("HairdressingManager")
        .Field("LicensedHairstyleLicensesData", &HairdressingManager::LicensedHairstyleLicensesData)
        .Field("hairColorsData", &HairdressingManager::hairColorsData)
        .Field("maxCameraBiasWhileTrimming", &HairdressingManager::maxCameraBiasWhileTrimming)
        .Field("rotateCameraValue", &HairdressingManager::rotateCameraValue)
        .Field("changeHairDryingDuration", &HairdressingManager::changeHairDryingDuration)
        .Field("changeHairColorDryingDuration", &HairdressingManager::changeHairColorDryingDuration);

// Keeps the order of the given list and does not look at the lock state, so locked hairstyles are
// returned too.
std::vector<HairstyleData*> ForShop(const std::vector<HairstyleData*>& list) {
    std::vector<HairstyleData*> out;
    for (HairstyleData* hairstyle : list) {
        if (hairstyle->CanBeFinal()) {
            out.push_back(hairstyle);
        }
    }
    return out;
}
} // namespace

void HairdressingManager::Init() {
    if (init) {
        return;
    }
    init = true;
    manHairstylesData.clear();
    womanHairstylesData.clear();
    for (HairstyleLicenseData* license : LicensedHairstyleLicensesData) {
        if (!license) {
            continue;
        }
        for (GeneralProduct* product : license->licensedProducts) {
            // A null product fails this cast as well, so it is logged and skipped like one of the
            // wrong type.
            auto* hairstyle = dynamic_cast<HairstyleData*>(product);
            if (!hairstyle) {
                engine::Log::Error("HairdressingManager: licence " + std::to_string(license->LicenseId()) +
                                   " lists a product that is no hairstyle");
                continue;
            }
            (hairstyle->IsFemale() ? womanHairstylesData : manHairstylesData).push_back(hairstyle);
            hairstyle->License = license;
        }
    }
}

void HairdressingManager::UnlockLicense(HairstyleLicenseData& license) {
    // Unlocked before the event is raised, so a listener that asks the licence for its state gets
    // the new one.
    license.SetUnlocked();
    OnNewLicenseBought.Raise(&license);
}

float HairdressingManager::GetPenaltyValue(const HaircuttingResult& result) const {
    // A result without a done hairstyle has no price to take a penalty from.
    if (!result.DoneHairstyle) {
        return 0.0f;
    }
    // With a store price of 2.99 and a penalty ratio of 0.25 the product is 0.7475, which rounds
    // to 0.75.
    return Money::RoundCentsHalfToEven(result.DoneHairstyle->MyStorePrice() * result.GetPenaltyRatio());
}

float HairdressingManager::GetPaymentForDoneHairstyle(const HaircuttingResult& result) const {
    if (!result.DoneHairstyle) {
        return 0.0f;
    }
    // The penalty comes in already rounded, so 2.99 less 0.75 pays 2.24; rounding again removes
    // the float residue of the subtraction.
    return Money::RoundCentsHalfToEven(result.DoneHairstyle->MyStorePrice() - GetPenaltyValue(result));
}

std::vector<HairstyleData*> HairdressingManager::GetMaleHairstylesForShop() const { return ForShop(manHairstylesData); }
std::vector<HairstyleData*> HairdressingManager::GetFemaleHairstylesForShop() const { return ForShop(womanHairstylesData); }

} // namespace shopfloor::salon
