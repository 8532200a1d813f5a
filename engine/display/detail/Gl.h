#pragma once
#include <string>

#include <epoxy/gl.h>

namespace engine::display {

// A linked vertex and fragment shader pair.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False, with the compiler's or linker's message in error, when the sources do not build.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error);
    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // -1 for a uniform the program does not have (setting it is then a no-op in GL). Looked up
    // once, when the renderer is set up.
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// An off-screen colour (RGBA8) and depth target, or a depth-only one (a shadow map).
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Made again only when the size or kind changes; false, with a line, when GL refuses it.
    bool Ensure(int width, int height, bool depthOnly = false);
    void Release();
    GLuint framebuffer() const { return fbo_; }
    GLuint colorTexture() const { return color_; }
    GLuint depthTexture() const { return depth_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool depthOnly_ = false;
};

// The GL error flags cleared, the first one named; empty when there was none.
std::string TakeGlError();

} // namespace engine::display
