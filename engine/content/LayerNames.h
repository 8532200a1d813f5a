#pragma once
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/LayerMask.h"

namespace engine {

// Applies the layer names of a content file through LayerMask::SetLayerName:
//   { "layers": { "Ignore Raycast": 2, "interactable": 6, "Tool": 8, ... } }
// Resources applies the root's layers.json whenever the content root is set. False (one log
// line per fault, the sound entries still applied) when the file is missing or broken.
bool LoadLayerNames(std::string_view path);

// A layer mask as content writes it: the list of its layers' names, in layer order, when every
// layer in it is named; its number otherwise. Read back as a LayerMask field, it is the same mask.
nlohmann::ordered_json LayerMaskToJson(LayerMask mask);

} // namespace engine
