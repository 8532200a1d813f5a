#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Loads every scene, template and data asset under the current content root (each .json file
// says what it is by its top-level key: "scene", "template" or "asset"; other files are text)
// and returns one line per error, each naming the file, object and field; empty when the content
// is sound. Registration faults of the types count too. Scenes are checked, not built.
std::vector<std::string> CheckContent();
// Sets the content root first (see Resources::SetContentRoot).
std::vector<std::string> CheckContent(const std::filesystem::path& root);

} // namespace engine
