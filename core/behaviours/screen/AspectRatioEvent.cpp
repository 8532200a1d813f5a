/*
 * Picks an authored action by the camera's width-to-height ratio and runs it. The choice is made
 * once per call and not remembered, so a changed screen size takes effect only when the method is
 * called again.
 */
#include "core/behaviours/screen/AspectRatioEvent.h"

#include "core/GameManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace shopfloor {

void AspectRatioEvent::InvokeProperAspectRatioData(const engine::Camera* camera) {
    // A height of zero would make the division below meaningless.
    if (!camera || camera->pixelHeight() <= 0) {
        return;
    }
    const float aspect = static_cast<float>(camera->pixelWidth()) / static_cast<float>(camera->pixelHeight());
    for (const AspectRatioData& data : aspectRatioData) {
        // Adjoining ranges share no value: 1920 by 1080 is about 1.78 and falls in 1.7 to 2.0,
        // while exactly 2.0 belongs to the range starting there. A ratio outside every range runs
        // nothing.
        if (data.Min <= aspect && aspect < data.Max) {
            engine::Log::Info("Invoke for aspect ratio " + FloatText(aspect) + " in " + FloatText(data.Min) + " and " +
                              FloatText(data.Max) + " range");
            data.Action.Invoke();
            return;
        }
    }
}

namespace {
const auto data = engine::RegisterRecord<AspectRatioData>("AspectRatioData")
                      .Field("Min", &AspectRatioData::Min)
                      .Field("Max", &AspectRatioData::Max)
                      .Field("Action", &AspectRatioData::Action);
const auto reg = engine::RegisterComponent<AspectRatioEvent>("AspectRatioEvent")
                     .Field("aspectRatioData", &AspectRatioEvent::aspectRatioData);
} // namespace

} // namespace shopfloor
