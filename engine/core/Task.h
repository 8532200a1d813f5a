#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Dispatcher.h"
#include "engine/core/Routine.h"

namespace engine {

std::shared_ptr<Dispatcher> MainThreadDispatcher();

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Touched on the main thread only; workers reach it through the dispatcher.
template <class T>
struct TaskState {
    bool done = false;
    bool failed = false;
    std::string error;
    std::optional<TaskValue<T>> value;
    std::vector<std::function<void()>> continuations;

    void Complete() {
        done = true;
        auto list = std::move(continuations);
        continuations.clear();
        for (auto& c : list) {
            c();
        }
    }
};

} // namespace detail

// An operation that completes later, by a callback or a worker thread. Its continuations always
// run on the main thread. It can be awaited in a routine or in another task coroutine, and a
// function returning Task<T> can itself be a coroutine (it starts at once).
template <class T = void>
class Task {
public:
    using Value = detail::TaskValue<T>;

    Task() : state_(std::make_shared<detail::TaskState<T>>()) {}
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool IsCompleted() const { return state_->done; }
    bool IsFaulted() const { return state_->failed; }
    const std::string& Error() const { return state_->error; }
    // The result; only meaningful once completed without a fault.
    const Value& Result() const { return *state_->value; }

    // Runs on the main thread once the task completes (at once if it already has).
    void ContinueWith(std::function<void(const Task&)> fn) const {
        if (state_->done) {
            fn(*this);
            return;
        }
        auto self = *this;
        state_->continuations.push_back([self, fn = std::move(fn)] { fn(self); });
    }

    static Task FromResult(Value v) {
        Task t;
        t.state_->value = std::move(v);
        t.state_->done = true;
        return t;
    }

    // Runs work on a worker thread; the task completes on the main thread through the dispatcher.
    template <class F>
    static Task Run(F work) {
        Task t;
        std::weak_ptr<Dispatcher> dispatcher = MainThreadDispatcher();
        auto state = t.state_;
        std::thread([work = std::move(work), dispatcher, state]() mutable {
            std::optional<Value> value;
            std::string error;
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    value = std::monostate{};
                } else {
                    value = work();
                }
            } catch (const std::exception& e) {
                error = e.what();
            } catch (...) {
                error = "unknown error";
            }
            if (auto d = dispatcher.lock()) {
                d->Post([state, value = std::move(value), error = std::move(error)]() mutable {
                    if (value) {
                        state->value = std::move(value);
                    } else {
                        state->failed = true;
                        state->error = std::move(error);
                    }
                    state->Complete();
                });
            }
        }).detach();
        return t;
    }

    std::shared_ptr<detail::TaskState<T>> State() const { return state_; }

    // Awaiting from a routine parks the routine until completion; from a task coroutine, the
    // coroutine resumes inside the completion.
    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(Routine::Handle h) noexcept {
            auto s = state;
            detail::WaitAwaiter w;
            w.wait.kind = detail::WaitKind::Poll;
            w.wait.condition = [s] { return s->done; };
            w.await_suspend(h);
        }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            state->continuations.push_back([h] { h.resume(); });
        }
        Value await_resume() const {
            if (state->value) {
                return *state->value;
            }
            return Value{};
        }
    };
    Awaiter operator co_await() const { return {state_}; }

    struct promise_type;

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <class T, class Derived>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    Task<T> get_return_object() { return Task<T>(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        state->failed = true;
        try {
            throw;
        } catch (const std::exception& e) {
            state->error = e.what();
        } catch (...) {
            state->error = "unknown error";
        }
        state->Complete();
    }
};
} // namespace detail

template <class T>
struct Task<T>::promise_type : detail::TaskPromiseBase<T, promise_type> {
    template <class U>
    void return_value(U&& v) {
        this->state->value = std::forward<U>(v);
        this->state->Complete();
    }
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseBase<void, promise_type> {
    void return_void() {
        this->state->value = std::monostate{};
        this->state->Complete();
    }
};

// Completes a task by hand, on the main thread, or from any thread through Post*.
template <class T = void>
class TaskCompletionSource {
public:
    using Value = detail::TaskValue<T>;
    Task<T> GetTask() const { return task_; }

    bool TrySetResult(Value v = Value{}) {
        auto s = task_.State();
        if (s->done) {
            return false;
        }
        s->value = std::move(v);
        s->Complete();
        return true;
    }
    bool TrySetError(std::string error) {
        auto s = task_.State();
        if (s->done) {
            return false;
        }
        s->failed = true;
        s->error = std::move(error);
        s->Complete();
        return true;
    }
    // From a worker thread: the completion happens on the main thread.
    void PostResult(Value v = Value{}) {
        auto self = *this;
        if (auto d = dispatcher_.lock()) {
            d->Post([self, v = std::move(v)]() mutable { self.TrySetResult(std::move(v)); });
        }
    }

private:
    Task<T> task_;
    std::weak_ptr<Dispatcher> dispatcher_ = MainThreadDispatcher();
};

// A task that completes after this many real seconds, on a later frame.
Task<void> Delay(double seconds);

} // namespace engine
