/*
 * Spins an object by a small turn each frame. Scaling by deltaTime makes the speed independent of
 * the frame rate: 90 degrees per second over a 0.02 second frame is 1.8 degrees.
 */
#include "core/behaviours/motion/RotatingObject.h"

#include "engine/content/Registration.h"
#include "engine/core/Time.h"

namespace shopfloor {

void RotatingObject::Update() { transform()->Rotate(rotateSpeed * engine::Time::deltaTime, engine::Space::Self); }

namespace {
const auto reg =
    engine::RegisterComponent<RotatingObject>("RotatingObject").Field("rotateSpeed", &RotatingObject::rotateSpeed);
} // namespace

} // namespace shopfloor
