#include "core/GameTimeSpan.h"

#include <cmath>

#include "core/LocalizationManager.h"

namespace shopfloor {

std::string GameTimeSpan::ToLocalizedString() const {
    // Days, hours (0-23) and minutes (0-59) of the span, as a system time span splits it.
    const auto totalSeconds = static_cast<long long>(std::floor(AsTimeSpan()));
    const long long days = totalSeconds / 86400;
    const long long hours = totalSeconds / 3600 % 24;
    const long long minutes = totalSeconds / 60 % 60;
    return LocalizationManager::GetLocalizedStringParams(
        "UI_GAME_TIME_SPAN_FMT", {std::to_string(days), std::to_string(hours), std::to_string(minutes)});
}

} // namespace shopfloor
