/*
 * Owns the SDL window, its OpenGL context and the open game controllers, and turns SDL's event
 * queue into calls on the world and the input mapper. Open builds everything in steps on a
 * half-made object, so a failure at any step just drops that object and the destructor undoes what
 * was done. PumpEvents drains the queue, keeps size, pause, F11 and controller events for itself,
 * passes the rest to the mapper, and then lets the mapper begin the frame. UpdateSize is the one
 * place where a new size reaches both the mapper and Screen.
 */
#include "engine/display/detail/SdlWindow.h"

#include <algorithm>
#include <string_view>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/display/detail/SdlInputMapper.h"
#include "engine/ui/Screen.h"

namespace engine::display {

namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

SDL_Window* Window(void* w) { return static_cast<SDL_Window*>(w); }

// Call this straight after the SDL call that failed, because SDL_GetError holds just the latest
// message and another SDL call may replace it. With no message set, the result is the bare text of
// what.
std::string SdlReason(const char* what) {
    const char* error = SDL_GetError();
    return std::string(what) + (error && *error ? std::string(": ") + error : std::string());
}

} // namespace

SdlWindow::SdlWindow() : input_(std::make_unique<SdlInputMapper>()) {}

// Also runs on objects that Open gave up on, so each step checks that its part exists. The context
// goes before the window it draws to, and the subsystems stop after everything made through them
// is gone.
SdlWindow::~SdlWindow() {
    for (void* c : controllers_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    }
    controllers_.clear();
    if (window_ && SDL_GetRelativeMouseMode() == SDL_TRUE) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        SDL_DestroyWindow(Window(window_));
    }
    if (subsystems_ != 0) {
        SDL_QuitSubSystem(subsystems_);
        // The sound output starts and stops its own part; the last one out tidies SDL up.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height, std::string* why) {
    // Returning null also destroys w on the way out of Open, which releases whatever had been
    // created so far.
    const auto refuse = [&](const std::string& reason) -> std::unique_ptr<SdlWindow> {
        if (why) {
            *why = reason;
        }
        return nullptr;
    };
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        return refuse(SdlReason("no display to open a window on"));
    }
    // Recorded once the start has succeeded, so that a failed start leaves the destructor nothing
    // to stop.
    w->subsystems_ = kSubsystems;
    // Without a display SDL falls back on drivers that show nothing: a window there is nobody's,
    // unless one of them was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // The hint can be a comma-separated list, hence the search inside it: with "x11,dummy" asked
    // for, ending up on "dummy" is accepted, while "dummy" with no hint set is refused.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && !(asked && std::string_view(asked).find(driver) != std::string_view::npos)) {
        return refuse("no display to open a window on: SDL has only its \"" + driver + "\" video driver");
    }

    // The attributes must be set before the window is created, since SDL picks the window's pixel
    // format from them, and the context takes its version and profile from them too.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // A width or height of zero or less becomes 1, so the window is not asked for with an empty
    // size.
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 1),
                                  std::max(height, 1), flags);
    if (!w->window_) {
        return refuse(SdlReason("cannot open a window"));
    }
    w->context_ = SDL_GL_CreateContext(Window(w->window_));
    if (!w->context_) {
        return refuse(SdlReason("no OpenGL 3.3 core context"));
    }
    if (SDL_GL_MakeCurrent(Window(w->window_), static_cast<SDL_GLContext>(w->context_)) != 0) {
        return refuse(SdlReason("cannot make the OpenGL context current"));
    }
    // Adaptive vsync tears a late frame instead of halving the rate; not every driver has it.
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        Log::Info(SdlReason("display: no vsync"));
    }

    // SDL_NumJoysticks gives a negative number on failure, in which case the loop does not run and
    // the window opens without controllers.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        w->OpenController(i);
    }
    // Controllers present now also arrive as added events; the ones opened above are skipped then.
    w->UpdateSize();
    return w;
}

// Points and pixels are read separately because they differ on high-DPI screens: a 1280x720 window
// at scale 2 has a 2560x1440 drawable. The mapper needs both to convert positions.
void SdlWindow::UpdateSize() {
    int points[2] = {1, 1};
    int pixels[2] = {1, 1};
    SDL_GetWindowSize(Window(window_), &points[0], &points[1]);
    SDL_GL_GetDrawableSize(Window(window_), &pixels[0], &pixels[1]);
    input_->SetWindowSize({points[0], points[1]}, {pixels[0], pixels[1]});
    // A drawable without area leaves Screen at its last usable size, so code that divides by the
    // width or height does not meet a zero.
    if (pixels[0] > 0 && pixels[1] > 0) {
        Screen::width = pixels[0];
        Screen::height = pixels[1];
    }
}

void SdlWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(Window(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(Window(window_), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(SdlReason("display: cannot switch fullscreen"));
    }
    // Reads the new size at once instead of waiting for the resize event of a later pump.
    UpdateSize();
}

// Takes a device index, the position in SDL's current device list, which can shift as devices come
// and go. CloseController takes the instance id, which stays with a device while it is connected.
void SdlWindow::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts opens of the same controller, so a second open would put the same pointer in
    // controllers_ twice and need two closes to release it.
    if (id >= 0 && SDL_GameControllerFromInstanceID(id) != nullptr) {
        return; // already open
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(SdlReason("display: cannot open a game controller"));
        return;
    }
    controllers_.push_back(controller);
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("display: game controller ") + (name ? name : "(unnamed)"));
}

void SdlWindow::CloseController(int32_t instanceId) {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(instanceId);
    auto it = std::find(controllers_.begin(), controllers_.end(), static_cast<void*>(controller));
    // The lookup gives null for an id that is not open. Closing and erasing go together, so that
    // the destructor does not close the same controller again.
    if (controller && it != controllers_.end()) {
        SDL_GameControllerClose(controller);
        controllers_.erase(it);
    }
}

// A quit request does not stop the loop: the events queued behind it are still handled and the
// frame still begins before false is returned.
bool SdlWindow::PumpEvents(World& world) {
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateSize(); break; // another screen may have another scale
            case SDL_WINDOWEVENT_MINIMIZED:
                // The flag pairs each pause with one resume. A restore that follows a maximise
                // rather than a minimise finds it false and does not resume a world that this
                // window had not paused.
                if (!minimised_) {
                    minimised_ = true;
                    world.SetApplicationPause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (minimised_) {
                    minimised_ = false;
                    world.SetApplicationPause(false);
                }
                UpdateSize();
                break;
            default: input_->Apply(e, world); break; // focus
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // F11 belongs to the window; the game never sees it.
            if (e.key.keysym.sym == SDLK_F11) {
                // Holding the key sends repeated key-down events; without the repeat check the
                // window would flip between modes for as long as F11 is down.
                if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
                    ToggleFullscreen();
                }
                break;
            }
            input_->Apply(e, world);
            break;
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here which is an instance id, while in the added event above it is a device index.
            CloseController(e.cdevice.which);
            input_->Apply(e, world);
            break;
        default: input_->Apply(e, world); break;
        }
    }
    // Comes after the queue is empty, so the look motion the mapper writes includes all the mouse
    // movement handled in this call.
    input_->BeginFrame(world);
    return running;
}

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(Window(window_)); }

void SdlWindow::MakeCurrent() {
    if (SDL_GL_MakeCurrent(Window(window_), static_cast<SDL_GLContext>(context_)) != 0) {
        Log::Error(SdlReason("display: cannot make the OpenGL context current"));
    }
}

// Asks SDL each time, so it may be zero where Screen::width still holds the last usable size.
int SdlWindow::drawableWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(Window(window_), &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(Window(window_), &w, &h);
    return h;
}

} // namespace engine::display
