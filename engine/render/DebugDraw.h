#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/Color.h"

namespace engine {

// Development lines: kept as state (nothing is drawn headless) so a debug view or a test can read
// them. Debug lines stay for their duration of scaled time; gizmo lines for the current frame.
class DebugDraw {
public:
    struct Line {
        glm::vec3 from;
        glm::vec3 to;
        Color color;
        double until; // game time at which it goes
        bool gizmo;
    };

    static void DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration = 0.0f);
    static void DrawGizmoLine(const glm::vec3& from, const glm::vec3& to, const Color& color);
    // The lines still shown at the current time.
    static std::vector<Line> Lines();
    static void Clear();
};

} // namespace engine
