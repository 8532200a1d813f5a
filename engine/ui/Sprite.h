#pragma once
#include <string>

namespace engine {

// A picture the interface shows: for now the image file it comes from and its size in pixels.
struct Sprite {
    std::string path;
    int width = 0;
    int height = 0;
};

} // namespace engine
