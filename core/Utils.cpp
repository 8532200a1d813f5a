/*
 * Independent helpers for random draws, number ranges, time text, pointer positions and box
 * drawing. The one piece of state they share is the cached main camera, which the pointer
 * functions reach through GetMainCamera. GetMouseWorldPos and GetMouseRay both build on
 * GetMousePos, and the two box drawers feed different line functions to BoxEdges. Input that
 * cannot be handled gives an empty or default result, in several cases with a warning.
 */
#include "core/Utils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"

namespace shopfloor {

void Utils::CleanChildrens(engine::Transform* parent) {
    if (!parent) {
        return;
    }
    for (engine::Transform* child : parent->children()) {
        engine::Destroy(child->gameObject());
    }
}

bool Utils::HandleRngDraw(float drawRarity, float luckModifier) {
    const float r = engine::Random::Range(0.0f, 100.0f);
    // Luck lowers the roll by 0.05 per point, which widens the winning range: with drawRarity 10
    // and luck 40 the roll drops by 2, so rolls up to 12 win.
    return r - 0.05f * luckModifier <= drawRarity;
}

// The maximum comes before the minimum in the arguments. The result is not clamped: with maximum
// 20 and minimum 10, 15 gives 0.5 and 25 gives 1.5. An empty range gives 0 instead of dividing by
// zero.
float Utils::NormalizeValue(float valueToNormalize, float valueMax, float valueMin) {
    const float range = valueMax - valueMin;
    if (range == 0.0f) {
        return 0.0f;
    }
    return (valueToNormalize - valueMin) / range;
}

// Wraps an angle to the range around zero by shifting it up 180, removing whole turns and shifting
// back: 270 becomes 450, then 90, then -90. An input of 180 comes out as -180. The clamp guards
// against rounding in the subtraction.
float Utils::GetEuler360Rotation(float rotationInEuler) {
    float t = rotationInEuler + 180.0f;
    t -= std::floor(t / 360.0f) * 360.0f;
    t = std::clamp(t, 0.0f, 360.0f);
    return t - 180.0f;
}

std::string Utils::GetHourTime(float time) {
    // 46799 is 12:59:59, so the noon hour keeps its 12 and later times drop twelve hours: 50400
    // becomes 7200 and reads "02:00 PM". The hour after midnight reads 00.
    const float t = time > 46799.0f ? time - 43200.0f : time;
    // Rounding to milliseconds before cutting to whole seconds absorbs float error: 3599.9998
    // counts as 3600 and reads 01:00, not 00:59.
    const long long total = static_cast<long long>(std::llround(static_cast<double>(t) * 1000.0)) / 1000;
    const long long hours = (total / 3600) % 24;
    const long long minutes = (total / 60) % 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", std::llabs(hours), std::llabs(minutes));
    return std::string(buf) + (time < 43200.0f ? " AM" : " PM");
}

// Minutes do not roll over into hours: 3725 seconds reads "62:05".
std::string Utils::FormatTime(float time) {
    const int m = static_cast<int>(time) / 60;
    const int s = static_cast<int>(time - 60.0f * static_cast<float>(m));
    return std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

namespace {

std::string Pad(long long v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) {
        s.insert(s.begin(), '0');
    }
    return s;
}

} // namespace

std::string Utils::GetTimeStringFromSeconds(double seconds, std::string_view format) {
    // A time span holds a signed 64-bit count of 100 ns ticks; anything past it has no text.
    if (!std::isfinite(seconds) || std::fabs(seconds * 10'000'000.0) >= 9223372036854775807.0) {
        engine::Log::Warning("GetTimeStringFromSeconds: " + std::to_string(seconds) + " s is not a time span");
        return {};
    }
    // The sign is kept apart and the parts are taken from the absolute value, so none of them is
    // negative. The range check above excludes the one value llabs could not negate. For 3725.5
    // the parts are 1 hour, 2 minutes, 5 seconds and a fraction of 5000000 ticks.
    const long long ticks = std::llround(seconds * 10'000'000.0);
    const bool negative = ticks < 0;
    const long long a = std::llabs(ticks);
    const long long days = a / (86'400LL * 10'000'000);
    const long long hours = a / (3600LL * 10'000'000) % 24;
    const long long minutes = a / (60LL * 10'000'000) % 60;
    const long long secs = a / 10'000'000 % 60;
    const long long frac = a % 10'000'000;

    // The constant form shows days and fraction only when they are not zero: 3725.5 gives
    // "01:02:05.5000000" and 90000 gives "1.01:00:00".
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        std::string out = negative ? "-" : "";
        if (days) {
            out += std::to_string(days) + ".";
        }
        out += Pad(hours, 2) + ":" + Pad(minutes, 2) + ":" + Pad(secs, 2);
        if (frac) {
            out += "." + Pad(frac, 7);
        }
        return out;
    }
    // For 3725.5 the short form gives "1:02:05.5", and the long form, which always shows days and
    // seven decimals, gives "0:01:02:05.5000000".
    if (format == "g" || format == "G") {
        std::string out = negative ? "-" : "";
        if (days || format == "G") {
            out += std::to_string(days) + ":";
        }
        out += (format == "G" ? Pad(hours, 2) : std::to_string(hours)) + ":" + Pad(minutes, 2) + ":" + Pad(secs, 2);
        if (format == "G") {
            out += "." + Pad(frac, 7);
        } else if (frac) {
            std::string f = Pad(frac, 7);
            while (!f.empty() && f.back() == '0') {
                f.pop_back();
            }
            out += "." + f;
        }
        return out;
    }

    // Custom formats are read one run of equal characters at a time. The sign is not written here,
    // so a caller who needs it must add it. Specifiers give parts, not totals: hours stay below 24
    // however many days there are.
    std::string out;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t run = 1;
        if (c == '%') {
            // "%h" is the one-specifier form: the next character alone, as a custom specifier.
            if (i + 1 >= format.size() || std::string_view("dhmsfF").find(format[i + 1]) == std::string_view::npos) {
                engine::Log::Warning("GetTimeStringFromSeconds: bad format '" + std::string(format) + "'");
                return {};
            }
            c = format[++i];
        } else {
            while (i + run < format.size() && format[i + run] == c) {
                ++run;
            }
        }
        switch (c) {
        // The run length is a minimum width, so a longer day count is written in full.
        case 'd': out += Pad(days, static_cast<int>(std::min<size_t>(run, 8))); break;
        case 'h': out += Pad(hours, run >= 2 ? 2 : 1); break;
        case 'm': out += Pad(minutes, run >= 2 ? 2 : 1); break;
        case 's': out += Pad(secs, run >= 2 ? 2 : 1); break;
        case 'f':
        case 'F': {
            const size_t n = std::min<size_t>(run, 7);
            // Digits are cut off, not rounded: a fraction of 5678900 with "ff" gives "56". Capital
            // F then drops trailing zeros and may leave nothing.
            std::string f = Pad(frac, 7).substr(0, n);
            if (c == 'F') {
                while (!f.empty() && f.back() == '0') {
                    f.pop_back();
                }
            }
            out += f;
            break;
        }
        case '\\':
            if (i + 1 < format.size()) {
                out += format[i + 1];
            }
            // Escapes and quoted literals set their own position, and continue skips the step by
            // run at the bottom, which would land in the wrong place.
            i += 2;
            continue;
        case '\'':
        case '"': {
            const size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos) {
                engine::Log::Warning("GetTimeStringFromSeconds: unterminated literal in format");
                return {};
            }
            out += format.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        default:
            // Any other character is not a time-span specifier and must be escaped in a format.
            engine::Log::Warning("GetTimeStringFromSeconds: bad format '" + std::string(format) + "'");
            return {};
        }
        i += run;
    }
    return out;
}

// Searches again only when the cached handle is empty, so a cached camera stays in use even if
// another becomes the main one.
engine::Camera* Utils::GetMainCamera() {
    if (!_mainCamera) {
        _mainCamera = engine::Camera::main();
    }
    return _mainCamera.Get();
}

glm::vec3 Utils::GetMousePos() {
    const glm::vec2 p = engine::InputSystem::Current().pointer().position;
    engine::Camera* camera = GetMainCamera();
    // The depth is the camera's distance from the plane z = 0, so for a camera looking straight
    // along z the converted world point lies on that plane.
    const float z = camera ? std::abs(camera->transform()->position().z) : 0.0f;
    return {p.x, p.y, z};
}

glm::vec3 Utils::GetMouseWorldPos() {
    engine::Camera* camera = GetMainCamera();
    if (!camera) {
        engine::Log::Warning("Utils: no main camera");
        return {};
    }
    return camera->ScreenToWorldPoint(GetMousePos());
}

engine::Ray Utils::GetMouseRay() {
    engine::Camera* camera = GetMainCamera();
    if (!camera) {
        engine::Log::Warning("Utils: no main camera");
        return {};
    }
    return camera->ScreenPointToRay(GetMousePos());
}

bool Utils::IsInputOverUI() {
    const glm::vec2 p = engine::InputSystem::Current().pointer().position;
    for (const engine::ui::RaycastResult& hit : engine::ui::EventSystem::Current().RaycastAll(p)) {
        // Objects on layer 13 are passed over, so a pointer that hits nothing else does not count
        // as over the UI.
        if (hit.gameObject && hit.gameObject->layer() != 13) {
            return true;
        }
    }
    return false;
}

// Returns a changed copy and leaves the renderer as it is. min must not exceed max, as std::clamp
// requires.
engine::Color Utils::ClampAlpha(const engine::SpriteRenderer& renderer, float value, float min, float max) {
    engine::Color c = renderer.color;
    c.a = std::clamp(value, min, max);
    return c;
}

namespace {
// The box's corners and its twelve edges in the colours of the development view: the lower face
// blue, red, yellow and magenta, the upper face the same, the uprights white, grey, green, cyan.
template <class Draw>
void BoxEdges(const engine::Bounds& b, Draw&& draw) {
    const glm::vec3 lo = b.min();
    const glm::vec3 hi = b.max();
    // The corners run around the footprint in order, so neighbours in the array share an edge.
    // Their zero height is a filler that the loop replaces with lo.y or hi.y.
    const glm::vec3 c[4] = {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {lo.x, 0, hi.z}};
    const engine::Color face[4] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0.92f, 0.016f, 1}, {1, 0, 1, 1}};
    const engine::Color up[4] = {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 a = c[i];
        // The modulo closes the ring by joining corner 3 to corner 0. Each pass draws a lower
        // edge, an upper edge and one upright, which makes twelve lines in four passes.
        const glm::vec3 n = c[(i + 1) % 4];
        draw(glm::vec3(a.x, lo.y, a.z), glm::vec3(n.x, lo.y, n.z), face[i]);
        draw(glm::vec3(a.x, hi.y, a.z), glm::vec3(n.x, hi.y, n.z), face[i]);
        draw(glm::vec3(a.x, lo.y, a.z), glm::vec3(a.x, hi.y, a.z), up[i]);
    }
}
} // namespace

// howLong is handed to each line as its duration; the gizmo variant below takes none.
void Utils::DrawDebug(const engine::Bounds& b, float howLong) {
    BoxEdges(b, [howLong](const glm::vec3& from, const glm::vec3& to, const engine::Color& color) {
        engine::DebugDraw::DrawLine(from, to, color, howLong);
    });
}

void Utils::DrawGizmos(const engine::Bounds& b) {
    BoxEdges(b, [](const glm::vec3& from, const glm::vec3& to, const engine::Color& color) {
        engine::DebugDraw::DrawGizmoLine(from, to, color);
    });
}

} // namespace shopfloor
