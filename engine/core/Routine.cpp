/*
 * Runs coroutines as routines that suspend on a recorded wait and are resumed by the scheduler
 * once that wait is due. Each started routine has a root whose current handle points at the
 * innermost nested coroutine, the one to resume next. Start runs the first part at once; after
 * that ResumeFrame and ResumeEndOfFrame test the waits and resume what is due. Stopping merely
 * sets a flag, and Collect frees the frames once no pass is under way.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    p.done = true;
    // A nested routine hands control straight back to its awaiting parent within the same resume,
    // after making the parent current again. A top-level one returns to the scheduler through the
    // no-op handle.
    if (p.parent) {
        if (p.root) {
            p.root->current = p.parent;
        }
        return p.parent;
    }
    return std::noop_coroutine();
}

// Logs and swallows the exception. The coroutine then reaches its final suspend as usual, so a
// parent awaiting it carries on as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in routine");
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.parent = parent;
    // The child inherits the root so that its own waits, and any deeper nesting, update the same
    // current handle.
    cp.root = parent.promise().root;
    parent.promise().wait = detail::Wait{detail::WaitKind::Child};
    if (cp.root) {
        cp.root->current = child;
    }
    return child; // start the nested routine right away
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    Routine::promise_type& p = h.promise();
    p.wait = std::move(wait);
    // Stamped at suspension, not when the wait was created; Ready uses it to hold the routine back
    // for the rest of this frame.
    p.wait.frame = Time::frameCount;
    if (p.root) {
        p.root->current = h;
    }
}

detail::WaitAwaiter NextFrame() { return {detail::Wait{detail::WaitKind::NextFrame}}; }

// The target is fixed when this is called: 3 on frame 10 resumes on frame 13, and 0 or less on
// frame 11.
detail::WaitAwaiter WaitFrames(int n) {
    detail::Wait w{detail::WaitKind::Frames};
    w.targetFrame = Time::frameCount + std::max(1, n);
    return {std::move(w)};
}

detail::WaitAwaiter WaitForSeconds(double seconds) {
    detail::Wait w{detail::WaitKind::Seconds};
    w.until = Time::time + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    detail::Wait w{detail::WaitKind::Realtime};
    w.until = Time::realtimeSinceStartup + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    detail::Wait w{detail::WaitKind::Until};
    w.condition = std::move(condition);
    return {std::move(w)};
}

detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

detail::WaitAwaiter WaitForEndOfFrame() { return {detail::Wait{detail::WaitKind::EndOfFrame}}; }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.Valid()) {
        return {};
    }
    // A routine without an owner skips these checks. A refused one is destroyed unrun, and the
    // caller gets a handle that tests false.
    if (owner && (!owner->gameObject()->activeInHierarchy() || owner->IsDestroying())) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner->name() + "' is inactive");
        return {};
    }
    auto root = std::make_unique<detail::RoutineRoot>();
    root->id = nextId_++;
    root->owner = owner;
    root->current = routine.handle_;
    routine.handle_.promise().root = root.get();
    root->top = std::move(routine);
    detail::RoutineRoot* raw = root.get();
    const RoutineHandle handle(raw->id);
    roots_.push_back(std::move(root));
    // Raising the depth keeps Collect from freeing this frame while it runs, even if the routine
    // stops itself or starts others. The raw pointer stays good if roots_ grows, since the roots
    // are on the heap.
    ++passDepth_;
    Resume(*raw);
    --passDepth_;
    Collect();
    return handle;
}

void RoutineScheduler::Resume(detail::RoutineRoot& root) {
    root.running = true;
    root.current.resume();
    root.running = false;
}

// A null owner matches any routine with this id. A routine that stops itself keeps running up to
// its next wait and is not resumed after it.
void RoutineScheduler::Stop(Behaviour* owner, RoutineHandle handle) {
    for (auto& r : roots_) {
        if (r->id == handle.Id() && (!owner || r->owner == owner)) {
            r->stopped = true;
        }
    }
    Collect();
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    bool any = false;
    for (auto& r : roots_) {
        if (r->owner == owner && !r->stopped) {
            r->stopped = true;
            any = true;
        }
    }
    if (any) {
        Collect();
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(roots_.begin(), roots_.end(), [&](const auto& r) {
        return r->id == handle.Id() && !r->stopped && !r->top.Done();
    });
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(roots_.begin(), roots_.end(), [](const auto& r) {
        return !r->stopped && !r->top.Done();
    }));
}

void RoutineScheduler::Collect() {
    if (passDepth_ > 0) {
        return; // frames are freed once no routine is running
    }
    // Move the finished ones out first: freeing a frame may stop further routines.
    std::vector<std::unique_ptr<detail::RoutineRoot>> dead;
    for (auto& r : roots_) {
        if ((r->stopped || r->top.Done()) && !r->running) {
            dead.push_back(std::move(r));
        }
    }
    // The emptied slots must go before dead is cleared: destructors in a freed frame may call
    // Stop, which walks roots_ and dereferences each entry.
    std::erase_if(roots_, [](const auto& r) { return !r; });
    dead.clear();
}

void RoutineScheduler::Clear() {
    for (auto& r : roots_) {
        r->stopped = true;
    }
    // Swapped out first, so destructors that call back into the scheduler find an empty list.
    std::vector<std::unique_ptr<detail::RoutineRoot>> dead;
    dead.swap(roots_);
    dead.clear();
}

namespace {
bool Ready(const detail::Wait& w) {
    using detail::WaitKind;
    if (w.frame >= Time::frameCount) {
        return false; // never resume on the frame the wait began
    }
    switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::Frames: return Time::frameCount >= w.targetFrame;
    // The small slack lets a clock that rounding left just short of the target count as having
    // reached it.
    case WaitKind::Seconds: return Time::time >= w.until - 1e-5;
    case WaitKind::Realtime: return Time::realtimeSinceStartup >= w.until - 1e-5;
    case WaitKind::Until:
    case WaitKind::Poll: return w.condition && w.condition();
    case WaitKind::EndOfFrame:
    // These never come due here: the end of the frame has its own pass, and a parent is resumed by
    // its child's final suspend.
    case WaitKind::Child: return false;
    }
    return false;
}
} // namespace

template <class Due>
void RoutineScheduler::ResumeDue(Due&& due) {
    ++passDepth_;
    // Routines started during the pass ran their first part already; they wait for the next.
    const size_t count = roots_.size();
    // Indexing survives growth of roots_ when a routine starts another, and nothing is removed
    // while the depth is raised. The stopped flag is read at each turn, so a routine stopped
    // earlier in this pass is skipped.
    for (size_t i = 0; i < count; ++i) {
        detail::RoutineRoot& r = *roots_[i];
        if (!r.stopped && !r.top.Done() && r.current && due(r.current.promise().wait)) {
            Resume(r);
        }
    }
    --passDepth_;
    Collect();
}

void RoutineScheduler::ResumeFrame() {
    ResumeDue([](const detail::Wait& w) { return Ready(w); });
}

// Unlike Ready this ignores the frame stamp, so a wait begun this frame can end in it. A routine
// that waits for the end of the frame again is not revisited until the next such pass.
void RoutineScheduler::ResumeEndOfFrame() {
    ResumeDue([](detail::Wait& w) {
        if (w.kind != detail::WaitKind::EndOfFrame) {
            return false;
        }
        w.kind = detail::WaitKind::None;
        return true;
    });
}

} // namespace engine
