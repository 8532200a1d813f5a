/*
 * Draws one angle per axis from authored ranges and sets them together as the object's local
 * rotation, once, at Start.
 */
#include "core/behaviours/looks/RandomRotation.h"

#include "engine/content/Registration.h"
#include "engine/core/Random.h"

namespace shopfloor {

void RandomRotation::Start() {
    const float x = engine::Random::Range(xRange.x, xRange.y);
    const float y = engine::Random::Range(yRange.x, yRange.y);
    const float z = engine::Random::Range(zRange.x, zRange.y);
    // Sets the rotation outright, so the local angles the object had before are replaced, not
    // added to.
    transform()->SetLocalEulerAngles({x, y, z});
}

namespace {
const auto reg = engine::RegisterComponent<RandomRotation>("RandomRotation")
                     .Field("xRange", &RandomRotation::xRange)
                     .Field("yRange", &RandomRotation::yRange)
                     .Field("zRange", &RandomRotation::zRange);
} // namespace

} // namespace shopfloor
