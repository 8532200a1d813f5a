/*
 * Holds RGBA pictures in memory, decodes them from PNG or JPEG bytes and writes them out as PNG.
 * Rows are stored bottom first while image files run top first, so Decode and WritePng each flip
 * the picture. A texture from FromPath carries only a name, path and size, which is why the pixel
 * methods test hasPixels() and not the size.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

// The reader is static so it cannot clash with other users of stb_image in the engine. stb's
// PNG reader trips GCC's flow analysis once inlined; the reader is sound.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {
// Clamps first, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
} // namespace

// Negative sizes become 0 and leave no pixels. pixels_ is sized from the clamped members, so
// width_ and height_ must stay declared before it.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u, 0) {}

std::shared_ptr<Texture2D> Texture2D::FromPath(std::string path, int width, int height) {
    auto texture = std::make_shared<Texture2D>();
    // Copied before path is moved from on the next line.
    texture->name = path;
    texture->path = std::move(path);
    texture->width_ = width;
    texture->height_ = height;
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    // The decoder's own limit and the public one must agree, or images would be refused at a size
    // other than the one reported.
    static_assert(STBI_MAX_DIMENSIONS == MaxDecodeSize);
    auto fail = [error](std::string reason) -> std::shared_ptr<Texture2D> {
        if (error) {
            *error = std::move(reason);
        }
        return nullptr;
    };
    if (bytes.empty()) {
        return fail("no image data");
    }
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        return fail("image data too large");
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first, so that a huge picture is refused before any pixel memory is taken.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        return fail(std::string("not a PNG or JPEG image: ") + stbi_failure_reason());
    }
    if (width <= 0 || height <= 0 || width > MaxDecodeSize || height > MaxDecodeSize) {
        return fail("image of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
                    std::to_string(MaxDecodeSize) + " on a side");
    }
    // The final 4 asks for RGBA whatever the file holds; channels still reports the file's own
    // count. This matches the four-byte stride used below.
    stbi_uc* decoded = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!decoded) {
        return fail(std::string("broken image: ") + stbi_failure_reason());
    }
    auto texture = std::make_shared<Texture2D>(width, height);
    // Files hold the top row first; ours is bottom first.
    const size_t stride = static_cast<size_t>(width) * 4u;
    // With a height of 3, file row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    for (int y = 0; y < height; ++y) {
        std::memcpy(texture->row(height - 1 - y), decoded + static_cast<size_t>(y) * stride, stride);
    }
    // The decoder allocated this buffer, so it is given back through the decoder once the rows are
    // copied.
    stbi_image_free(decoded);
    return texture;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!hasPixels()) {
        return Color{};
    }
    // Coordinates outside the picture read the nearest edge pixel, whereas SetPixel ignores them.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes a pixel, row by row: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
    // 36.
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u;
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !hasPixels()) {
        return;
    }
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u;
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

bool Texture2D::WritePng(const std::string& file) const {
    if (!hasPixels()) {
        Log::Error("Texture '" + name + "' has no pixels to write to '" + file + "'");
        return false;
    }
    // Files go top row first: start at the last row and step backwards.
    const int stride = width_ * 4;
    // hasPixels() guarantees at least one row here. For a 2 by 3 picture the stride is 8, so the
    // writer reads from bytes 16, 8 and then 0.
    const uint8_t* lastRow = pixels_.data() + static_cast<size_t>(height_ - 1) * static_cast<size_t>(stride);
    if (!stbi_write_png(file.c_str(), width_, height_, 4, lastRow, -stride)) {
        Log::Error("Cannot write picture '" + file + "'");
        return false;
    }
    return true;
}

} // namespace engine
