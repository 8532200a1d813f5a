#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file access for the game's private data. Nothing here logs: each call reports failure
// (and, when asked, why) and the caller writes the one log line.
class Files {
public:
    static bool Exists(const std::filesystem::path& path);
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr);
    // Creates the parent folders; replaces the file in place.
    static bool WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // Writes beside the target (TempPathFor), flushes it to the disk, then renames it over the
    // target, so a reader sees the old content or the new one, never a torn file.
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // True when the file is gone afterwards (also when it never existed).
    static bool Delete(const std::filesystem::path& path, std::string* error = nullptr);

    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
};

} // namespace engine
