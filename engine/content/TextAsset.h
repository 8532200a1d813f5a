#pragma once
#include <string>

namespace engine {

// A text file of the content, read whole (the shipped initial save, a table).
struct TextAsset {
    std::string path;
    std::string text;
};

} // namespace engine
