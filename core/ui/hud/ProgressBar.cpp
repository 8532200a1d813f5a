/*
 * Writes a value straight into the fill amount of one image. The value is not limited here, so
 * callers pass 0 to 1; without an image a warning names the object and nothing else happens.
 */
#include "core/ui/hud/ProgressBar.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ProgressBar>("ProgressBar")
                              .Field("ImageFill", &ProgressBar::ImageFill)
                              .Method("UpdateValue", &ProgressBar::UpdateValue);
} // namespace

void ProgressBar::UpdateValue(float value) {
    engine::ui::Image* image = ImageFill.Get();
    if (!image) {
        engine::Log::Warning("ProgressBar " + gameObject()->name + ": no ImageFill to show the value on");
        return;
    }
    image->fillAmount = value;
}

} // namespace shopfloor
