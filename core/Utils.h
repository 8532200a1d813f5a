#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Camera.h"

namespace engine {
class SpriteRenderer;
}

namespace shopfloor {

// Static helpers: random draws, time texts, pointer and camera queries.
struct Utils {
    // Destroys every child object of parent (removed at the end of the frame).
    static void CleanChildrens(engine::Transform* parent);

    // A random integer from min to max, both included.
    static int RandomValue(int min, int max) { return engine::Random::Range(min, max + 1); }

    // In place: for i from the count down to 2, swap element i - 1 with a uniform j in [0, i).
    template <class T>
    static void ShuffleList(std::vector<T>& listToShuffle) {
        for (int i = static_cast<int>(listToShuffle.size()); i > 1; --i) {
            const int j = engine::Random::Range(0, i);
            std::swap(listToShuffle[static_cast<size_t>(j)], listToShuffle[static_cast<size_t>(i - 1)]);
        }
    }

    // r in [0, 100]; true when r - 0.05 * luckModifier <= drawRarity.
    static bool HandleRngDraw(float drawRarity, float luckModifier);
    // (value - min) / (max - min); 0 when max equals min.
    static float NormalizeValue(float valueToNormalize, float valueMax, float valueMin);
    // An angle wrapped into [-180, 180].
    static float GetEuler360Rotation(float rotationInEuler);

    // 12-hour clock text of a time of day in seconds, "hh:mm AM" / "hh:mm PM".
    static std::string GetHourTime(float time);
    // "m:ss".
    static std::string FormatTime(float time);
    // A time span of `seconds` in a time-span format: custom specifiers d..dddddddd, h, hh, m, mm,
    // s, ss, f..fffffff, F..FFFFFFF, '\'-escaped and quoted literals; or the standard "c", "g", "G".
    static std::string GetTimeStringFromSeconds(double seconds, std::string_view format);

    // The main camera, looked up when the cache is empty or its camera destroyed.
    static engine::Camera* GetMainCamera();
    // (pointer x, pointer y, |main camera z|) in screen space.
    static glm::vec3 GetMousePos();
    static glm::vec3 GetMouseWorldPos();
    static engine::Ray GetMouseRay();
    // Whether the pointer is over an interface element that blocks taps (layer 13 does not).
    static bool IsInputOverUI();

    // The sprite renderer's colour with its alpha clamped; the renderer is not changed.
    static engine::Color ClampAlpha(const engine::SpriteRenderer& renderer, float value, float min, float max);

    // The twelve edges of a box as debug lines that stay howLong seconds, or as gizmo lines.
    static void DrawDebug(const engine::Bounds& b, float howLong);
    static void DrawGizmos(const engine::Bounds& b);

    static inline engine::Handle<engine::Camera> _mainCamera;
};

} // namespace shopfloor
