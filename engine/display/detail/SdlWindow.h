#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace engine::display {

class SdlInputMapper;

// The game's one window: resizable, with an OpenGL 3.3 core context, vsync where the driver has
// it. F11 toggles fullscreen. Its drawable size is the engine's screen size.
class SdlWindow {
public:
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Null, with the reason in why, when there is no display to open it on (no DISPLAY, no
    // Wayland) or the driver has no OpenGL 3.3 core context.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height, std::string* why);

    // Hands every pending window event to the world: input through the mapper, the drawable size
    // into the screen, focus into the world's focus. False once the player asked to close.
    bool PumpEvents(World& world);
    void SwapBuffers();
    void MakeCurrent();

    int drawableWidth() const;
    int drawableHeight() const;
    SdlInputMapper& input() { return *input_; }

private:
    SdlWindow();
    // The drawable size into the screen and the mapper.
    void UpdateSize();
    void ToggleFullscreen();
    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId);

    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    std::unique_ptr<SdlInputMapper> input_;
    uint32_t subsystems_ = 0;        // what Open started, for the destructor to stop
    std::vector<void*> controllers_; // SDL_GameController
    bool minimised_ = false;
};

} // namespace engine::display
