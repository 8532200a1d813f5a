#pragma once
#include <memory>

#include "engine/render/Texture2D.h"

namespace engine {

class Camera;

// One frame of a camera rendered into a new picture, headless: one ray per pixel into the physics
// scene of the camera's world (solid colliders on the camera's culling layers). A hit shows the
// base colour of the hit object's renderer (on the collider's object, else below it, else above
// it), lit by the ambient light and the enabled directional lights; colliders without an enabled
// renderer are seen through. Where nothing is hit, the camera's background colour.
class PictureRenderer {
public:
    // Null, with one log line, without a camera or with a size below one pixel.
    static std::shared_ptr<Texture2D> Render(Camera* camera, int width, int height);
};

} // namespace engine
