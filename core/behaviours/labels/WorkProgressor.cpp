/*
 * Passes a progress value to an image's fill amount, directly or through the method registered by
 * name.
 */
#include "core/behaviours/labels/WorkProgressor.h"

#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"

namespace shopfloor {

void WorkProgressor::SetProgress(float v) {
    if (engine::ui::Image* i = image.Get()) {
        // The value is stored unchanged; keeping it within 0 to 1 is up to the caller.
        i->fillAmount = v;
    }
}

namespace {
const auto reg = engine::RegisterComponent<WorkProgressor>("WorkProgressor")
                     .Field("image", &WorkProgressor::image)
                     .Method("SetProgress", &WorkProgressor::SetProgress);
} // namespace

} // namespace shopfloor
