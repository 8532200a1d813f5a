#pragma once
#include <memory>
#include <string>

namespace engine {

class World;

// Where the game is shown: a window on the desktop (drawn, heard, played with keyboard, mouse,
// gamepad and touch), or an off-screen target of the same drawing for a headless screenshot. The
// game code never sees which; the host opens one, feeds it frames and closes it.
class Display {
public:
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Null, with the reason in why, when there is no desktop to open a window on.
    static std::unique_ptr<Display> OpenWindow(const std::string& title, int width, int height, std::string* why);
    // The same drawing into a target of width x height pixels, without a window: a GL context
    // without a surface where the machine has one, else the engine's CPU picture renderer.
    static std::unique_ptr<Display> OpenOffscreen(int width, int height, std::string* why);

    bool isWindow() const;
    // A line for the log: what draws ("OpenGL: llvmpipe ...", "CPU picture renderer").
    std::string Describe() const;

    // Before a frame: the window's events into the world (input, size, focus). False once the
    // player closed the window. Off-screen, nothing to do.
    bool PumpEvents(World& world);
    // After a frame: the world drawn and shown, its sound queued.
    void Present(World& world);
    // The last presented frame as a PNG file; false, with one log line, when it cannot be written.
    bool SaveScreenshot(World& world, const std::string& file);

    // For the frame bench: GL draw calls of the last frame.
    int lastDrawCalls() const;

private:
    struct Impl;
    explicit Display(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
