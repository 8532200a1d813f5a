#pragma once
#include <cstdint>

namespace engine {

// Frame time, written by the world at each frame and read by game code.
// Scaled values follow `timeScale`; unscaled and real values do not.
struct Time {
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline double time = 0.0;
    static inline double unscaledTime = 0.0;
    static inline double realtimeSinceStartup = 0.0;
    static inline double fixedTime = 0.0;
    static inline int64_t frameCount = 0;
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 0.3333333f;
    static inline int targetFrameRate = -1;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
        frameCount = 0;
        timeScale = 1.0f;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 0.3333333f;
        targetFrameRate = -1;
        inFixedTimeStep = false;
    }
};

} // namespace engine
