/*
 * Registers a component that holds only data, a gun type and an aim transform, for other code to
 * read.
 */
#include "core/behaviours/screen/PlayerGunPivot.h"

#include "engine/content/Registration.h"

namespace shopfloor {
namespace {
const auto reg = engine::RegisterComponent<PlayerGunPivot>("PlayerGunPivot")
                     .Field("GunType", &PlayerGunPivot::GunType)
                     .Field("AimPoint", &PlayerGunPivot::AimPoint);
} // namespace
} // namespace shopfloor
