#pragma once
#include <memory>
#include <vector>

#include "engine/render/Texture2D.h"

namespace nimbet::CrossPromo {

// An animated promotion, frame by frame. Kept for animated content; no promotion uses one yet.
struct CrossPromoGif {
    struct Frame {
        std::shared_ptr<engine::Texture2D> Texture;
        // Seconds the frame stays up.
        float Duration = 0.0f;
    };

    int Width = 0;
    int Height = 0;
    std::vector<Frame> Frames;
};

} // namespace nimbet::CrossPromo
