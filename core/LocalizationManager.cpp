/*
 * Forwards each lookup to the engine's current localization with the game's table name filled in,
 * so callers pass just a key and any arguments.
 */
#include "core/LocalizationManager.h"

#include "engine/content/Registration.h"
#include "engine/localization/Localization.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<LocalizationManager>("LocalizationManager");
} // namespace

std::string LocalizationManager::GetLocalizedString(std::string_view key) {
    return engine::Localization::Current().GetString(LocalizationTable, key);
}

std::string LocalizationManager::GetLocalizedString(std::string_view key, std::string_view paramVal) {
    // The argument name "X" is fixed here, so a text used with this overload must name its
    // placeholder the same way.
    return engine::Localization::Current().GetString(LocalizationTable, key, "X", paramVal);
}

std::string LocalizationManager::GetLocalizedStringParams(std::string_view key,
                                                          const std::vector<std::string>& paramVal) {
    return engine::Localization::Current().GetString(LocalizationTable, key, paramVal);
}

} // namespace shopfloor
