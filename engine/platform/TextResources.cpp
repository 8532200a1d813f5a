/*
 * Turns an asset name into file text by probing candidate paths under the content directory; the
 * first that exists wins, and no match gives nullopt.
 */
#include "engine/platform/TextResources.h"

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace engine {

std::optional<std::string> TextResources::Load(std::string_view name) {
    const std::filesystem::path root = Platform::ContentDir();
    for (const char* extension : {"", ".json", ".txt"}) {
        const std::filesystem::path path = root / (std::string(name) + extension);
        if (Files::Exists(path)) {
            return Files::ReadAllText(path);
        }
    }
    return std::nullopt;
}

} // namespace engine
