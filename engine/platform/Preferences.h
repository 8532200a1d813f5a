#pragma once
#include <string>
#include <string_view>

namespace engine {

// The device's small key-value preference store of strings and integers, kept in
// "preferences.json" in the data folder. Every change is queued for the writer thread at once
// (written atomically, in order: Files::QueueWrites); the file is
// read again whenever the data folder changes. A key holds one kind: reading it as the other kind
// gives the default.
class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static constexpr const char* FileName = "preferences.json";
};

} // namespace engine
