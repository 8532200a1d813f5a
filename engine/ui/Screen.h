#pragma once

namespace engine {

// The size of the (headless) screen in pixels, set by the host. Screen coordinates run from the
// bottom-left corner, x to the right and y up.
struct Screen {
    static inline int width = 1920;
    static inline int height = 1080;

    static void Reset() {
        width = 1920;
        height = 1080;
    }
};

} // namespace engine
