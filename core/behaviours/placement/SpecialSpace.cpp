/*
 * Keeps a registry of typed placement zones and lights the ones a piece of furniture may use.
 * Zones join it in Start and leave in OnDestroy, and lookups filter the list. SpecialSpaceTips
 * remembers the zones it lit so that SwitchOff can undo just those. Both lists hold handles, so a
 * zone destroyed in between reads as null and is skipped.
 */
#include "core/behaviours/placement/SpecialSpace.h"

// Seams: the furniture piece (placement mode and moving) holds a SpecialSpaceTips and calls
// SwitchOn with its allowed zone types when spawned for placing or moved, and SwitchOff when it
// is set down.

#include <algorithm>

#include "core/behaviours/placement/SpecialSpaceRenderTip.h"
#include "engine/content/Registration.h"

namespace shopfloor {

std::vector<engine::Handle<SpecialSpace>>& SpecialSpace::Registry() {
    // Built on the first call, so the list does not depend on the order in which static objects
    // are initialised.
    static std::vector<engine::Handle<SpecialSpace>> zones;
    return zones;
}

void SpecialSpace::Start() {
    Registry().emplace_back(this);
    registered_ = true;
}

void SpecialSpace::OnDestroy() {
    // A zone destroyed before its Start was never listed, so there is no entry to remove.
    if (!registered_) {
        return;
    }
    // Lowered first, so from here on both lookups pass this zone over.
    registered_ = false;
    auto& zones = Registry();
    // Dead handles read as null, so destroyed zones go too.
    zones.erase(std::remove_if(zones.begin(), zones.end(),
                               [this](const engine::Handle<SpecialSpace>& z) { return z.Get() == this || !z; }),
                zones.end());
    SetRenderTipActive(false);
}

SpecialSpace* SpecialSpace::FindSpecialSpace(SpecialSpaceTypes type) {
    for (const auto& zone : Registry()) {
        // A zone being destroyed is passed over even while still listed, so the search goes on to
        // a younger zone of the same type.
        if (SpecialSpace* z = zone.Get(); z && z->registered_ && !z->IsDestroying() && z->SpaceType == type) {
            return z;
        }
    }
    return nullptr;
}

std::vector<SpecialSpace*> SpecialSpace::Registered() {
    std::vector<SpecialSpace*> out;
    for (const auto& zone : Registry()) {
        if (SpecialSpace* z = zone.Get(); z && z->registered_) {
            out.push_back(z);
        }
    }
    return out;
}

SpecialSpaceRenderTip* SpecialSpace::Tip() {
    // An authored tip is used as it is; otherwise the one found among the children is cached. If
    // the cached tip dies, its handle reads as null and the search runs again.
    if (!specialSpaceRenderTip) {
        specialSpaceRenderTip.Reset(GetComponentInChildren<SpecialSpaceRenderTip>(true));
    }
    return specialSpaceRenderTip.Get();
}

void SpecialSpace::SetRenderTipActive(bool value) {
    if (SpecialSpaceRenderTip* tip = Tip()) {
        tip->SetAnim(value);
    }
}

void SpecialSpaceTips::SwitchOn(const std::vector<SpecialSpaceTypes>& allowedTypes) {
    for (SpecialSpaceTypes type : allowedTypes) {
        // Only the oldest zone of each type lights up. A type with no zone is skipped and the
        // remaining types are still handled.
        SpecialSpace* zone = SpecialSpace::FindSpecialSpace(type);
        if (!zone) {
            continue;
        }
        zone->SetRenderTipActive(true);
        // A repeated type or a second SwitchOn can reach the same zone; it is lit again but
        // recorded once, so SwitchOff visits it once.
        const bool known = std::any_of(switchedOn_.begin(), switchedOn_.end(),
                                       [zone](const engine::Handle<SpecialSpace>& z) { return z.Get() == zone; });
        if (!known) {
            switchedOn_.emplace_back(zone);
        }
    }
}

void SpecialSpaceTips::SwitchOff() {
    for (const auto& zone : switchedOn_) {
        if (SpecialSpace* z = zone.Get()) {
            z->SetRenderTipActive(false);
        }
    }
    // Forgets the zones, so a second SwitchOff does nothing.
    switchedOn_.clear();
}

namespace {
const bool types = engine::RegisterEnum<SpecialSpaceTypes>(
    "SpecialSpaceTypes",
    {{"None", SpecialSpaceTypes::None}, {"Reception", SpecialSpaceTypes::Reception}, {"Room", SpecialSpaceTypes::Room}});
const auto reg = engine::RegisterComponent<SpecialSpace>("SpecialSpace")
                     .Field("SpaceType", &SpecialSpace::SpaceType)
                     .Field("specialSpaceRenderTip", &SpecialSpace::specialSpaceRenderTip)
                     .Method("SetRenderTipActive", &SpecialSpace::SetRenderTipActive);
} // namespace

} // namespace shopfloor
