/*
 * Keeps one process-wide content folder behind a mutex, with fallbacks when it is unset.
 */
#include "engine/core/ContentRoot.h"

#include <cstdlib>
#include <mutex>

namespace engine {
namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::filesystem::path& Setting() {
    static std::filesystem::path dir;
    return dir;
}
} // namespace

void ContentRoot::Set(const std::filesystem::path& dir) {
    std::lock_guard lock(Mutex());
    Setting() = dir;
}

std::filesystem::path ContentRoot::Get() {
    {
        std::lock_guard lock(Mutex());
        if (!Setting().empty()) {
            // The copy is made under the lock, so a concurrent Set cannot change it midway.
            return Setting();
        }
    }
    const char* env = std::getenv("SHOPFLOOR_CONTENT_DIR");
    // A variable holding an empty string counts as unset.
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("content");
}

} // namespace engine
