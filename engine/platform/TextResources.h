#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text assets shipped in the content root, loaded by name: "save" is found as "save",
// "save.json" or "save.txt", in that order.
class TextResources {
public:
    static std::optional<std::string> Load(std::string_view name);
};

} // namespace engine
