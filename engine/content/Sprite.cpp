#include "engine/content/Sprite.h"

// Only the header reader is used; static keeps it from clashing with other users of stb_image.
// stb's PNG reader trips GCC's flow analysis once inlined here; the reader is sound.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "engine/core/Log.h"

namespace engine::content_detail {

bool ReadImageSize(const std::string& path, const std::string& bytes, int& width, int& height) {
    int channels = 0;
    if (bytes.empty() || !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &width, &height, &channels)) {
        Log::Error(path + ": not a PNG or JPEG image");
        return false;
    }
    return true;
}

} // namespace engine::content_detail
