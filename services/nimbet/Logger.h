#pragma once
#include <string_view>

namespace nimbet {

// The in-house library's log: "<prefix> <message>" at information or error level, each level
// behind its own switch.
class Logger {
public:
    static inline bool EnableInfos = true;
    static inline bool EnableErrors = true;

    static void Info(std::string_view message);
    static void Error(std::string_view message);
};

} // namespace nimbet
