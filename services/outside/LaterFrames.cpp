/*
 * Holds callbacks until both a frame number and a clock time are reached, then runs them in
 * EarlyUpdate in the order they were queued. Both public calls go through Push, which uses the
 * current world's queue and has it hooked into the frame once.
 */
#include "services/outside/LaterFrames.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Time.h"

namespace shopfloor::services {

void LaterFrames::Call(int frames, std::function<void()> fn) {
    // In frame 10, a count of 3 is due in frame 13, while 0 or a negative count is due in frame
    // 11.
    Push(engine::Time::frameCount + std::max(frames, 1), -std::numeric_limits<double>::infinity(), std::move(fn));
}

void LaterFrames::CallAfterSeconds(double seconds, std::function<void()> fn) {
    Push(engine::Time::frameCount + 1, engine::Time::time + seconds, std::move(fn));
}

void LaterFrames::Push(int64_t dueFrame, double dueTime, std::function<void()> fn) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) {
        fn();
        return;
    }
    LaterFrames& queue = world->Service<LaterFrames>();
    queue.Hook(*world);
    queue.calls_.push_back({dueFrame, dueTime, std::move(fn)});
}

void LaterFrames::Hook(engine::World& world) {
    if (hooked_) {
        return;
    }
    hooked_ = true;
    world.AddHook(engine::FramePhase::EarlyUpdate, [this] { RunDue(); });
}

void LaterFrames::RunDue() {
    // A call may queue further calls; those wait for their own frame.
    std::vector<Entry> due;
    std::vector<Entry> later;
    for (Entry& e : calls_) {
        (e.dueFrame <= engine::Time::frameCount && e.dueTime <= engine::Time::time ? due : later).push_back(std::move(e));
    }
    // Has to happen before the callbacks run: what they push goes into this new list, and
    // assigning it afterwards would lose those entries.
    calls_ = std::move(later);
    for (Entry& e : due) {
        e.fn();
    }
}

} // namespace shopfloor::services
