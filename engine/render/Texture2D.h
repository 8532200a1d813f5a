#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Color.h"

namespace engine {

// A picture: a content image referenced by path, or pixels made at run time (a rendered photo).
// Pixels are RGBA, eight bits a channel, the bottom row first, so that (0, 0) is the bottom-left
// corner as in screen space.
class Texture2D {
public:
    Texture2D() = default;
    // Transparent black pixels of the given size.
    Texture2D(int width, int height);
    // A content image known by its path; it has no pixels of its own here.
    static std::shared_ptr<Texture2D> FromPath(std::string path, int width = 0, int height = 0);
    // Pixels from the bytes of a PNG or JPEG file (downloaded content, say). Null, with the reason
    // in error, when the bytes are no such image or it is larger than MaxDecodeSize on a side.
    static std::shared_ptr<Texture2D> Decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static constexpr int MaxDecodeSize = 4096;

    std::string name;
    std::string path;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasPixels() const { return !pixels_.empty(); }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4u; }

    // A PNG file, top row first as image files are; false (and one log line) when it cannot be written.
    bool WritePng(const std::string& file) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace engine
