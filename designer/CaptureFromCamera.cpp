#include "designer/CaptureFromCamera.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/PictureRenderer.h"
#include "engine/render/Texture2D.h"

namespace shopfloor {

std::shared_ptr<engine::Texture2D> CaptureFromCamera::Capture(engine::Camera* camera, int width, int height) {
    if (!camera) {
        engine::Log::Error("Camera not assigned!");
        return nullptr;
    }
    // The headless renderer keeps no render target: the picture is the only thing made, and the
    // camera's own target size is given back as it was.
    return engine::PictureRenderer::Render(camera, width, height);
}

std::shared_ptr<engine::Texture2D> CaptureFromCamera::Placeholder() {
    constexpr int kSize = 8;
    auto picture = std::make_shared<engine::Texture2D>(kSize, kSize);
    picture->name = "Photo placeholder";
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            picture->SetPixel(x, y, grey);
        }
    }
    return picture;
}

} // namespace shopfloor
