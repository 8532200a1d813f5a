#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace shopfloor::services {

// The outside services' stand-ins answer the game a few frames after it asked, on the main
// thread, as the real services' callbacks do. One queue per world; it goes with the world.
class LaterFrames : public engine::WorldService {
public:
    // Runs fn at the start of the world's frame `frames` frames from now (at least the next one).
    // Without a current world it runs at once.
    static void Call(int frames, std::function<void()> fn);
    // Runs fn at the start of the first frame at least `seconds` later on the frame clock (and
    // never in the frame that asked). Without a current world it runs at once.
    static void CallAfterSeconds(double seconds, std::function<void()> fn);

private:
    struct Entry {
        int64_t dueFrame;
        // The frame clock's time it waits for as well; below every time for frame counts.
        double dueTime;
        std::function<void()> fn;
    };

    static void Push(int64_t dueFrame, double dueTime, std::function<void()> fn);
    void Hook(engine::World& world);
    void RunDue();

    std::vector<Entry> calls_;
    bool hooked_ = false;
};

} // namespace shopfloor::services
