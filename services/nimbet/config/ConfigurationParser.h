#pragma once
#include <memory>
#include <string>

#include "services/nimbet/config/Configuration.h"

namespace nimbet::Config {

// Turns the document's texts into the typed configuration. Numbers are read in the invariant
// culture (a dot for the decimal point), whole and range-checked.
class ConfigurationParser {
public:
    // `configuration` is replaced at once by a new one holding the application key, then filled;
    // false (logged) when a timestamp or a network number is missing or malformed.
    static bool Parse(const ConfigurationJson& json, std::shared_ptr<Configuration>& configuration);
    static ContentType ParseContentType(const std::string& text);
};

} // namespace nimbet::Config
