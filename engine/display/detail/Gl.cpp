/*
 * Wraps GL shader programs and off-screen framebuffers in objects that own their GL names and
 * delete them on destruction. A name of 0 means nothing is held, which the destructors and the
 * rebuild paths rely on. Both builders report failure by returning false: Build puts the message
 * in the caller's string, Ensure writes it to the log. All of it, destructors included, needs the
 * owning GL context to be current.
 */
#include "engine/display/detail/Gl.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"

namespace engine::display {

namespace {

// Returns 0 on failure, with the shader object already deleted, so the caller has only successful
// stages to clean up. GL never hands out 0 as a shader name.
GLuint CompileStage(GLenum stage, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so a reported length of 0 still leaves a terminated, empty string
    // to append.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    if (error) {
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    }
    glDeleteShader(shader);
    return 0;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    if (id_ != 0) {
        glDeleteProgram(id_);
    }
}

// The new program replaces id_ only after it has linked, so a failed rebuild leaves the former one
// in use. Uniform locations belong to one linked program and must be looked up again after a
// successful rebuild.
bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error) {
    std::string why;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, &why);
    // Skipped when the vertex stage failed, so why keeps that stage's message.
    const GLuint fs = vs != 0 ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource, &why) : 0;
    if (vs == 0 || fs == 0) {
        if (vs != 0) {
            glDeleteShader(vs);
        }
        if (error) {
            *error = std::string(name) + ": " + why;
        }
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Still attached, the shaders are only flagged here; GL frees them when the program is
    // deleted, which covers the link failure path too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        if (error) {
            *error = std::string(name) + ": link: " + log.data();
        }
        glDeleteProgram(program);
        return false;
    }
    if (id_ != 0) {
        glDeleteProgram(id_);
    }
    id_ = program;
    return true;
}

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
    }
    if (color_ != 0) {
        glDeleteTextures(1, &color_);
    }
    if (depth_ != 0) {
        glDeleteTextures(1, &depth_);
    }
    // Zeroing the names makes a second Release harmless and stops Ensure from taking its early
    // return.
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

// Asking twice for 2048 x 2048 depth-only returns at once the second time; asking then for 1024
// deletes everything and builds anew. Texture and framebuffer names should therefore be read after
// this call, and new textures start with undefined contents. A rebuild leaves framebuffer 0 bound,
// while the early return leaves the binding alone.
bool RenderTarget::Ensure(int width, int height, bool depthOnly) {
    if (fbo_ != 0 && width == width_ && height == height_ && depthOnly == depthOnly_) {
        return true;
    }
    // Comes before the size check, so a refused size also drops the old target.
    Release();
    if (width < 1 || height < 1) {
        Log::Error("display: a render target of " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels cannot be made");
        return false;
    }
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (!depthOnly) {
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    }
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // The colour kind packs 8 stencil bits beside the depth, for passes that mask by stencil; the
    // depth-only kind has none.
    glTexImage2D(GL_TEXTURE_2D, 0, depthOnly ? GL_DEPTH_COMPONENT24 : GL_DEPTH24_STENCIL8, width, height, 0,
                 depthOnly ? GL_DEPTH_COMPONENT : GL_DEPTH_STENCIL,
                 depthOnly ? GL_UNSIGNED_INT : GL_UNSIGNED_INT_24_8, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, depthOnly ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, depthOnly ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Lookups outside the map read depth 1.0, the farthest. With the LEQUAL comparison below, a
    // reference of 0.7 passes against it, so ground beyond a shadow map's edge counts as lit.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    if (depthOnly) {
        // Compared in the shader's sampler: hardware filtering softens the shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        // A framebuffer object draws to and reads from colour attachment 0 by default. This kind
        // has none, and GL 3.3 would report it incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("display: render target incomplete (status " + std::to_string(status) + ")");
        // Clears fbo_ as well, so the next Ensure tries again instead of taking a broken target
        // for a finished one.
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    depthOnly_ = depthOnly;
    return true;
}

// Loops because GL may hold several error flags and each glGetError clears just one. An invalid
// operation, 1282, comes out as "GL error 0x0502".
std::string TakeGlError() {
    std::string first;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (first.empty()) {
            first = "GL error 0x" + [](GLenum v) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(v));
                return std::string(buf);
            }(e);
        }
    }
    return first;
}

} // namespace engine::display
