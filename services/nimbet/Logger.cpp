/*
 * Puts the library's prefix and a space before a message and hands it to the engine log; with the
 * level's switch off, the prefixed line is not even built.
 */
#include "services/nimbet/Logger.h"

#include <string>

#include "engine/core/Log.h"
#include "services/nimbet/NimbetSettings.h"

namespace nimbet {

void Logger::Info(std::string_view message) {
    if (EnableInfos) {
        engine::Log::Info(std::string(NimbetSettings::LoggerPrefix) + " " + std::string(message));
    }
}

void Logger::Error(std::string_view message) {
    if (EnableErrors) {
        engine::Log::Error(std::string(NimbetSettings::LoggerPrefix) + " " + std::string(message));
    }
}

} // namespace nimbet
