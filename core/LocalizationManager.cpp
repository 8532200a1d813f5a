#include "core/LocalizationManager.h"

#include "engine/localization/Localization.h"

namespace shopfloor {

std::string LocalizationManager::GetLocalizedString(std::string_view key) {
    return engine::Localization::Current().GetString(LocalizationTable, key);
}

std::string LocalizationManager::GetLocalizedString(std::string_view key, std::string_view paramVal) {
    return engine::Localization::Current().GetString(LocalizationTable, key, "X", paramVal);
}

std::string LocalizationManager::GetLocalizedStringParams(std::string_view key,
                                                          const std::vector<std::string>& paramVal) {
    return engine::Localization::Current().GetString(LocalizationTable, key, paramVal);
}

} // namespace shopfloor
