/*
 * Draws a world through OpenGL, into a window or an off-screen target, and falls back to a CPU
 * renderer for screenshots. Each open call fills one Impl, builds the GL renderers in InitGl and
 * publishes the picture size in Screen. Present and SaveScreenshot make the context current, then
 * share Draw, which rebuilds the frame and widget lists from the world and puts the widgets over
 * the scene. In CPU mode there is neither a context nor a GL renderer, so that case has to be
 * settled before either is touched.
 */
#include "engine/display/Display.h"

#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/display/detail/Gl.h"
#include "engine/display/detail/OffscreenContext.h"
#include "engine/display/detail/SceneRenderer.h"
#include "engine/display/detail/SdlWindow.h"
#include "engine/display/detail/SoundOutput.h"
#include "engine/display/detail/TextureCache.h"
#include "engine/display/detail/UiRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/PictureRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Members are destroyed in reverse order: everything holding GL objects goes before the context
// that owns them.
struct Display::Impl {
    // At most one of window and offscreen is set; in CPU mode both are null.
    std::unique_ptr<display::SdlWindow> window;
    std::unique_ptr<display::OffscreenContext> offscreen;
    // Null off-screen, and also when no sound output could be opened.
    std::unique_ptr<display::SoundOutput> sound;
    std::unique_ptr<display::TextureCache> textures;
    std::unique_ptr<display::SceneRenderer> scene;
    std::unique_ptr<display::UiRenderer> ui;
    std::unique_ptr<display::RenderTarget> target; // off-screen frames and screenshots
    std::string description;
    // The off-screen size; with a window these stay 0 and Size asks the window.
    int width = 0;
    int height = 0;
    bool cpu = false; // no GL at all: the picture renderer draws screenshots

    FrameBuilder builder;
    SceneFrame frame;
    ui::UiDrawList widgets;

    // Runs before the members' own destructors, so the context is still current when they release
    // their GL objects.
    ~Impl() {
        // GL objects go while their context is current.
        if (window) {
            window->MakeCurrent();
        } else if (offscreen) {
            offscreen->MakeCurrent();
        }
    }

    // The GL objects, before the context that owns them.
    void ReleaseGl() {
        target.reset();
        ui.reset();
        scene.reset();
        textures.reset();
    }

    // Needs a current context. On failure the objects made so far stay: OpenWindow drops the whole
    // Impl, OpenOffscreen calls ReleaseGl.
    bool InitGl(std::string* why) {
        textures = std::make_unique<display::TextureCache>();
        scene = std::make_unique<display::SceneRenderer>(*textures);
        ui = std::make_unique<display::UiRenderer>(*textures);
        target = std::make_unique<display::RenderTarget>();
        std::string error;
        if (!scene->Init(&error) || !ui->Init(&error)) {
            if (why) {
                *why = error;
            }
            return false;
        }
        // glGetString can return null, which must not reach std::string; a question mark takes its
        // place.
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        description = std::string("OpenGL ") + (version ? version : "?") + " on " + (name ? name : "?");
        return true;
    }

    void Size(int& w, int& h) const {
        if (window) {
            w = window->drawableWidth();
            h = window->drawableHeight();
        } else {
            w = width;
            h = height;
        }
    }

    // The world's frame drawn into framebuffer (0: the window).
    void Draw(World& world, GLuint framebuffer, int w, int h) {
        builder.Build(world, w, h, frame);
        widgets.Build(world);
        scene->Draw(frame, framebuffer, w, h);
        // The scene pass may leave another framebuffer or viewport set, so both are set again for
        // the widgets.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, w, h);
        ui->Draw(widgets, w, h);
    }
};

Display::Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Display::~Display() = default;

std::unique_ptr<Display> Display::OpenWindow(const std::string& title, int width, int height, std::string* why) {
    auto impl = std::make_unique<Impl>();
    impl->window = display::SdlWindow::Open(title, width, height, why);
    if (!impl->window) {
        return nullptr;
    }
    if (!impl->InitGl(why)) {
        return nullptr;
    }
    // Missing sound is not fatal: the window opens silent, with a warning.
    std::string soundWhy;
    impl->sound = display::SoundOutput::Open(&soundWhy);
    if (!impl->sound) {
        Log::Warning("display: no sound: " + soundWhy);
    }
    // The drawable size, which can differ from the requested one, is what frames are drawn at.
    Screen::width = impl->window->drawableWidth();
    Screen::height = impl->window->drawableHeight();
    return std::unique_ptr<Display>(new Display(std::move(impl)));
}

std::unique_ptr<Display> Display::OpenOffscreen(int width, int height, std::string* why) {
    if (width < 1 || height < 1) {
        if (why) {
            *why = "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
        }
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    // Collects the reason of whichever GL step fails. It goes to the log and not to why, because
    // the caller still gets a Display.
    std::string glWhy;
    impl->offscreen = display::OffscreenContext::Open(&glWhy);
    if (!impl->offscreen || !impl->InitGl(&glWhy)) {
        // Without GL the picture renderer still shows the scene (without the widgets).
        Log::Warning("display: no off-screen OpenGL (" + glWhy + "); screenshots come from the CPU picture renderer");
        // The renderers go while their context still exists; if none was opened they are null and
        // the resets do nothing.
        impl->ReleaseGl();
        impl->offscreen.reset();
        impl->cpu = true;
        impl->description = "CPU picture renderer";
    }
    Screen::width = width;
    Screen::height = height;
    return std::unique_ptr<Display>(new Display(std::move(impl)));
}

bool Display::isWindow() const { return impl_->window != nullptr; }

std::string Display::Describe() const { return impl_->description; }

// Off-screen the answer is true on every call, so the host needs another condition to end its
// loop.
bool Display::PumpEvents(World& world) { return impl_->window ? impl_->window->PumpEvents(world) : true; }

void Display::Present(World& world) {
    Impl& d = *impl_;
    if (d.cpu) {
        return;
    }
    int w = 0;
    int h = 0;
    d.Size(w, h);
    if (w < 1 || h < 1) {
        return; // minimised
    }
    if (d.window) {
        d.window->MakeCurrent();
        d.Draw(world, 0, w, h);
        d.window->SwapBuffers();
        // Service makes the AudioDevice if the world has none yet.
        if (d.sound) {
            d.sound->Update(world.Service<AudioDevice>());
        }
    } else {
        d.offscreen->MakeCurrent();
        if (d.target->Ensure(w, h)) {
            d.Draw(world, d.target->framebuffer(), w, h);
        }
    }
}

bool Display::SaveScreenshot(World& world, const std::string& file) {
    Impl& d = *impl_;
    int w = 0;
    int h = 0;
    d.Size(w, h);
    // Has to return before the MakeCurrent calls below, since window and offscreen are both null
    // here.
    if (d.cpu) {
        const auto picture = PictureRenderer::Render(Camera::main(), w, h);
        return picture && picture->WritePng(file);
    }
    if (d.window) {
        d.window->MakeCurrent();
    } else {
        d.offscreen->MakeCurrent();
    }
    // The frame is drawn again off-screen: what a swapped window buffer holds is undefined.
    if (w < 1 || h < 1 || !d.target->Ensure(w, h)) {
        Log::Error("display: no frame to write to " + file);
        return false;
    }
    d.Draw(world, d.target->framebuffer(), w, h);
    Texture2D picture(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, d.target->framebuffer());
    // Rows arrive without gaps, w * 4 bytes each, so the picture's rows must lie contiguously from
    // row(0) on. GL delivers the lowest line first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture.row(0));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window's pixels are opaque whatever the blending left in alpha.
    for (int y = 0; y < h; ++y) {
        uint8_t* row = picture.row(y);
        for (int x = 0; x < w; ++x) {
            // Alpha is the fourth byte of a pixel: for x = 2 that is byte 11.
            row[x * 4 + 3] = 255;
        }
    }
    return picture.WritePng(file);
}

// Scene and widget calls together; 0 in CPU mode, where both renderers are null.
int Display::lastDrawCalls() const {
    return impl_->scene && impl_->ui ? impl_->scene->lastDrawCalls() + impl_->ui->lastDrawCalls() : 0;
}

} // namespace engine
