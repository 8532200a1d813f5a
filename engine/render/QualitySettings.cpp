/*
 * Changes the quality level when the index lies within names; with three names, index 3 is refused
 * and the level stays.
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

namespace engine {

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    if (index < 0 || static_cast<size_t>(index) >= names.size()) {
        Log::Warning("Quality level " + std::to_string(index) + " does not exist; it stays at " + std::to_string(level_));
        return;
    }
    level_ = index;
}

} // namespace engine
