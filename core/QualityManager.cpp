/*
 * Logs the requested state and hands the engine one of two quality levels, keeping no record of
 * the previous one, so switching the option off applies DefaultQualityIndex whatever level was
 * active before.
 */
#include "core/QualityManager.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<QualityManager>("QualityManager")
                              .Field("DefaultQualityIndex", &QualityManager::DefaultQualityIndex)
                              .Method("SetLowerResolution", &QualityManager::SetLowerResolution);
} // namespace

void QualityManager::SetLowerResolution(bool flag) {
    engine::Log::Info(std::string("Setting lower resolution ") + (flag ? "True" : "False"));
    engine::QualitySettings::SetQualityLevel(flag ? 0 : DefaultQualityIndex);
}

} // namespace shopfloor
