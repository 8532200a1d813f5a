/*
 * When a character wakes, picks one hair and one face at random, shows those two objects and hides
 * the other entries of both lists.
 */
#include "people/walking/NpcAppearanceController.h"

#include "core/Utils.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<NpcAppearanceController>("NpcAppearanceController")
                              .Field("hairs", &NpcAppearanceController::hairs)
                              .Field("faces", &NpcAppearanceController::faces);
} // namespace

void NpcAppearanceController::Awake() {
    ShowOne(hairs);
    ShowOne(faces);
}

void NpcAppearanceController::ShowOne(std::vector<engine::Handle<engine::GameObject>>& list) {
    // A character authored without alternatives keeps the looks it has.
    if (list.empty()) {
        return;
    }
    // The upper bound is the last index, so a list of three asks for a value from 0 to 2.
    const int chosen = Utils::RandomValue(0, static_cast<int>(list.size()) - 1);
    for (size_t i = 0; i < list.size(); ++i) {
        // Empty entries still count in the draw but are skipped here.
        if (list[i]) {
            list[i]->SetActive(static_cast<int>(i) == chosen);
        }
    }
}

} // namespace shopfloor
