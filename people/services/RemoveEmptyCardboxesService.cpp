/*
 * Clears away the boxes that report they can be trashed. CanRun offers the chore only while at
 * least one such box exists, and StartService gathers the list again, so boxes that changed in
 * between are judged by their present state.
 */
#include "people/services/RemoveEmptyCardboxesService.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterDataAsset<RemoveEmptyCardboxesService>("RemoveEmptyCardboxesService").Base<StoreService>();
} // namespace

// The result is a separate list, so trashing its boxes does not disturb the walk over it. A
// missing Environment gives an empty list, which makes CanRun false.
std::vector<CardboxGeneral*> RemoveEmptyCardboxesService::QualifyingBoxes() {
    std::vector<CardboxGeneral*> boxes;
    Environment* env = Environment::Instance();
    if (!env) {
        return boxes;
    }
    for (CardboxGeneral* box : env->GetAllCardboxes()) {
        if (box->CanBeTrashed()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

bool RemoveEmptyCardboxesService::CanRun() { return !QualifyingBoxes().empty(); }

void RemoveEmptyCardboxesService::StartService() {
    Environment* env = Environment::Instance();
    if (!env) {
        engine::Log::Error("RemoveEmptyCardboxesService: no Environment; no box is removed");
        return;
    }
    for (CardboxGeneral* box : QualifyingBoxes()) {
        box->TrashIt(nullptr);
    }
    // Saved once, after the last box is trashed, so the saved cardboxes match what remains in the
    // store.
    env->SaveCardboxes(false);
}

void RemoveEmptyCardboxesService::StopService() {}

void RemoveEmptyCardboxesService::PlayUnlockSequence() {}

int RemoveEmptyCardboxesService::GetPrice() { return Price; }

bool RemoveEmptyCardboxesService::SupportsServiceType(StoreServiceType type) const {
    return type == StoreServiceType::Instant;
}

} // namespace shopfloor
