#pragma once
#include <memory>

namespace engine {
class Camera;
class Texture2D;
} // namespace engine

namespace shopfloor {

// One rendering of a camera into a new picture, for the job photos. The caller owns the picture
// (shared: the order keeps its photos and the result shares them); nothing else is kept.
class CaptureFromCamera {
public:
    // None without a camera ("Camera not assigned!") or with a size below one pixel.
    static std::shared_ptr<engine::Texture2D> Capture(engine::Camera* camera, int width, int height);
    // A small plain picture that stands for a photo that could not be taken.
    static std::shared_ptr<engine::Texture2D> Placeholder();
};

} // namespace shopfloor
