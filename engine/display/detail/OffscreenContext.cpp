/*
 * Opens a windowless OpenGL context through EGL and keeps its handles as void pointers, so the
 * header needs no EGL types. Open checks each requirement in turn and yields an object only once a
 * context exists.
 */
#include "engine/display/detail/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace engine::display {

// Unbound first, because EGL puts off destroying a context that is still current.
OffscreenContext::~OffscreenContext() {
    auto display = static_cast<EGLDisplay>(display_);
    if (context_ != nullptr) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The display is left initialised: EGL shares it process-wide, and terminating it under a
    // later context (another test, a window) would pull that one down too.
}

std::unique_ptr<OffscreenContext> OffscreenContext::Open(std::string* why) {
    auto fail = [&](std::string text) -> std::unique_ptr<OffscreenContext> {
        if (why) {
            *why = std::move(text);
        }
        return nullptr;
    };
    // Asked without a display, since the platform must be known before one can be requested from
    // it.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        return fail("EGL has no surfaceless platform");
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return fail("EGL could not open the surfaceless display");
    }
    // EGL starts each thread on OpenGL ES; without this the context below would not be desktop GL.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return fail("EGL has no desktop OpenGL");
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        return fail("EGL refused an OpenGL 3.3 core context");
    }
    // The constructor is private, out of make_unique's reach.
    std::unique_ptr<OffscreenContext> out(new OffscreenContext());
    out->display_ = display;
    out->context_ = context;
    out->MakeCurrent();
    return out;
}

// With no surfaces there is no default framebuffer to draw to, so a framebuffer object must be
// bound first. A context can be current on one thread at a time.
void OffscreenContext::MakeCurrent() {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
}

} // namespace engine::display
