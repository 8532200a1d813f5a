/*
 * Resizes an object from its reference scale by how far the screen's height-to-width ratio departs
 * from the reference screen's. The result is always built from referenceScale, not from the
 * current scale, so repeated runs do not add up.
 */
#include "core/behaviours/screen/ScreenAspectScaler.h"

#include "engine/content/Registration.h"
#include "engine/ui/Screen.h"

namespace shopfloor {

void ScreenAspectScaler::LateUpdate() {
    // Both values are divisors below.
    if (engine::Screen::width <= 0 || referenceScreenSize.x == 0.0f) {
        return;
    }
    const float r = static_cast<float>(engine::Screen::height) / static_cast<float>(engine::Screen::width);
    if (r == lastAspectRatio) {
        return;
    }
    // With the default 1920x1080 reference (0.5625), a 2000x1000 screen gives r = 0.5; a scale of
    // 2 then adds 0.125 to each axis. A positive scale enlarges on wider screens and shrinks on
    // taller ones.
    const float s = (referenceScreenSize.y / referenceScreenSize.x - r) * scale;
    transform()->SetLocalScale(referenceScale + glm::vec3(s));
}

namespace {
const auto reg = engine::RegisterComponent<ScreenAspectScaler>("ScreenAspectScaler")
                     .Field("referenceScreenSize", &ScreenAspectScaler::referenceScreenSize)
                     .Field("referenceScale", &ScreenAspectScaler::referenceScale)
                     .Field("scale", &ScreenAspectScaler::scale)
                     .Field("lastAspectRatio", &ScreenAspectScaler::lastAspectRatio);
} // namespace

} // namespace shopfloor
