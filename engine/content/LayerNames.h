#pragma once
#include <string_view>

namespace engine {

// Applies the layer names of a content file through LayerMask::SetLayerName:
//   { "layers": { "Ignore Raycast": 2, "interactable": 6, "Tool": 8, ... } }
// Resources applies the root's layers.json whenever the content root is set. False (one log
// line per fault, the sound entries still applied) when the file is missing or broken.
bool LoadLayerNames(std::string_view path);

} // namespace engine
