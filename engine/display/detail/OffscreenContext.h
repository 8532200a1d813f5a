#pragma once
#include <memory>
#include <string>

namespace engine::display {

// An OpenGL 3.3 core context without a window (EGL, surfaceless, on Mesa's software renderer
// where there is no GPU): drawing goes to off-screen targets only. Made current when opened.
class OffscreenContext {
public:
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Null, with the reason in why, when the machine has no such context.
    static std::unique_ptr<OffscreenContext> Open(std::string* why);
    void MakeCurrent();

private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

} // namespace engine::display
