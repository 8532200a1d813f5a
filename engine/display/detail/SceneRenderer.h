#pragma once
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "engine/render/FrameData.h"

namespace engine::display {

class TextureCache;

// Draws a SceneFrame with OpenGL 3.3 core: a shadow map for the main light, the lit, instanced
// batches (opaque, then transparent back to front), the outlines, the particles as billboards,
// then the post-processing look in one full-screen pass. The scene is drawn at the frame's render
// scale into a target of its own, and that pass writes it scaled up into the given framebuffer.
class SceneRenderer {
public:
    explicit SceneRenderer(TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the shaders and the built-in shapes in the current context; false, with the reason,
    // when GL refuses them.
    bool Init(std::string* error);
    // Draws into framebuffer (0: the window) at width x height pixels.
    void Draw(const SceneFrame& frame, GLuint framebuffer, int width, int height);

    // GL draw calls issued by the last Draw (for the frame bench and tests).
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int lastDrawCalls_ = 0;
};

} // namespace engine::display
