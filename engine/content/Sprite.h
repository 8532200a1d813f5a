#pragma once
#include <string>

namespace engine {

// An image file of the content and its size in pixels. Nothing is drawn headless; the
// interface keeps which sprite a widget shows.
struct Sprite {
    std::string path;
    int width = 0;
    int height = 0;
};

} // namespace engine

namespace engine::content_detail {
// The pixel size of a PNG or JPEG file's bytes; false with one log line when it is not an image.
bool ReadImageSize(const std::string& path, const std::string& bytes, int& width, int& height);
} // namespace engine::content_detail
