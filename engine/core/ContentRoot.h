#pragma once
#include <filesystem>

namespace engine {

// The folder the authored content is read from: one host setting for every engine module.
// Default: the environment variable SHOPFLOOR_CONTENT_DIR, else "content".
class ContentRoot {
public:
    static void Set(const std::filesystem::path& dir);
    static std::filesystem::path Get();
};

} // namespace engine
