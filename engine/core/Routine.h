#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class RoutineScheduler;

namespace detail {

enum class WaitKind { None, NextFrame, Frames, Seconds, Realtime, Until, EndOfFrame, Child, Poll };

struct Wait {
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;      // frame on which the routine suspended
    int64_t targetFrame = 0;
    double until = 0.0;
    std::function<bool()> condition;
};

struct RoutineRoot;

} // namespace detail

// A routine: a C++20 coroutine run by the frame loop on a behaviour (Behaviour::StartCoroutine).
// Inside it, co_await one of the waits below, another Routine (runs it to its end) or a Task.
class Routine {
public:
    struct promise_type {
        detail::RoutineRoot* root = nullptr;
        std::coroutine_handle<promise_type> parent;
        detail::Wait wait;
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) {
                handle_.destroy();
            }
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.promise().done; }

    // co_await a nested routine: it starts at once and the caller resumes when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.promise().done; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & { return {handle_}; }
    NestedAwaiter operator co_await() && { return {handle_}; }

private:
    friend class RoutineScheduler;
    Handle handle_;
};

namespace detail {
// Base of the simple waits: records the wait on the routine and suspends.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

// Resume on the next frame.
detail::WaitAwaiter NextFrame();
// Resume after n frames (n <= 0 behaves as one frame).
detail::WaitAwaiter WaitFrames(int n);
// Resume once this many scaled seconds have passed.
detail::WaitAwaiter WaitForSeconds(double seconds);
// Resume once this many real seconds have passed.
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
// Resume on the first frame after this one on which the condition holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);
// Resume at the end of this frame, after every LateUpdate.
detail::WaitAwaiter WaitForEndOfFrame();

// Identifies one started routine, to stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t id_ = 0;
};

namespace detail {
struct RoutineRoot {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine top;
    Routine::Handle current;
    bool running = false;
    bool stopped = false;
};
} // namespace detail

// The world's list of running routines.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(Behaviour* owner, RoutineHandle handle);
    void StopAll(Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    // After Update: every wait but the end of the frame. At the end: the end-of-frame waits.
    void ResumeFrame();
    void ResumeEndOfFrame();
    size_t Count() const;
    void Clear();

private:
    void Resume(detail::RoutineRoot& root);
    template <class Due>
    void ResumeDue(Due&& due);
    void Collect();
    std::vector<std::unique_ptr<detail::RoutineRoot>> roots_;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;
};

} // namespace engine
