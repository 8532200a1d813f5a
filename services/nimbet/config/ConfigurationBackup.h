#pragma once
#include <string>

namespace nimbet::Config {

// The last good configuration document, kept in the device's preferences under
// "_nimbet_config_backup".
class ConfigurationBackup {
public:
    static void SubmitConfig(const std::string& json);
    // Empty when none was stored.
    static std::string GetLastSavedConfig();
};

} // namespace nimbet::Config
