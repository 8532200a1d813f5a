/*
 * Stores one configuration document as a single preferences string; each submit replaces the
 * previous one. The text is neither checked nor parsed here, so callers validate it.
 */
#include "services/nimbet/config/ConfigurationBackup.h"

#include "engine/platform/Preferences.h"
#include "services/nimbet/NimbetSettings.h"

namespace nimbet::Config {

void ConfigurationBackup::SubmitConfig(const std::string& json) {
    engine::Preferences::SetString(NimbetSettings::ConfigPrefsKey, json);
}

std::string ConfigurationBackup::GetLastSavedConfig() {
    return engine::Preferences::GetString(NimbetSettings::ConfigPrefsKey);
}

} // namespace nimbet::Config
