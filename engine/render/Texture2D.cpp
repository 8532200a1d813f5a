#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
} // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u, 0) {}

std::shared_ptr<Texture2D> Texture2D::FromPath(std::string path, int width, int height) {
    auto texture = std::make_shared<Texture2D>();
    texture->name = path;
    texture->path = std::move(path);
    texture->width_ = width;
    texture->height_ = height;
    return texture;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!hasPixels()) {
        return Color{};
    }
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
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
    const uint8_t* lastRow = pixels_.data() + static_cast<size_t>(height_ - 1) * static_cast<size_t>(stride);
    if (!stbi_write_png(file.c_str(), width_, height_, 4, lastRow, -stride)) {
        Log::Error("Cannot write picture '" + file + "'");
        return false;
    }
    return true;
}

} // namespace engine
