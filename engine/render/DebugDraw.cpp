/*
 * Keeps debug lines in one function-local static list shared by the class's static methods.
 * Expired lines are dropped only when a line is added or the list is read, so no per-frame update
 * is needed. Readers get a copy of the list.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<DebugDraw::Line>& Store() {
    static std::vector<DebugDraw::Line> lines;
    return lines;
}

void Expire() {
    auto& lines = Store();
    std::erase_if(lines, [](const DebugDraw::Line& l) {
        // A zero-duration line lasts the frame it was drawn in.
        return l.until < Time::time - 1e-9;
    });
}
} // namespace

void DebugDraw::DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration) {
    Expire();
    // A negative duration counts as zero; otherwise the line would already be expired at the next
    // read.
    Store().push_back({from, to, color, Time::time + std::max(0.0f, duration), false});
}

void DebugDraw::DrawGizmoLine(const glm::vec3& from, const glm::vec3& to, const Color& color) {
    Expire();
    Store().push_back({from, to, color, Time::time, true});
}

std::vector<DebugDraw::Line> DebugDraw::Lines() {
    Expire();
    return Store();
}

void DebugDraw::Clear() { Store().clear(); }

} // namespace engine
