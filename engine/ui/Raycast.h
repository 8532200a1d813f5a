#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

// The hit test of the widget toolkit: every widget under the screen point that takes pointer
// hits, topmost first (canvas sorting order, then scene order of the canvases, then draw order
// inside a canvas). With firstOnly it stops at the topmost. Returns the number of hits.
size_t RaycastWidgets(World& world, const glm::vec2& point, std::vector<RaycastResult>& out, bool firstOnly);

} // namespace engine::ui
