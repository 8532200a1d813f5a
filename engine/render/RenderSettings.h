#pragma once
#include "engine/content/Color.h"

namespace engine {

// Scene-wide lighting: the ambient light every surface gets besides the lights.
struct RenderSettings {
    static inline Color ambientLight{0.25f, 0.25f, 0.25f, 1.0f};
};

} // namespace engine
