#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"

namespace shopfloor {

// The game's lookups into its one string table, in the selected language. The lookups are static
// and work without the scene instance.
class LocalizationManager : public Singleton<LocalizationManager> {
public:
    static inline const std::string LocalizationTable = "ZadedezadirUzedorezuded";

    static std::string GetLocalizedString(std::string_view key);
    // Formatted with the one named argument X ("{X}" in the text).
    static std::string GetLocalizedString(std::string_view key, std::string_view paramVal);
    // Formatted with positional arguments ("{0}", "{1}", ...).
    static std::string GetLocalizedStringParams(std::string_view key, const std::vector<std::string>& paramVal);
};

} // namespace shopfloor
