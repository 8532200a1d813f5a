#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from any thread, run on the main thread when the frame loop drains it (once per
// frame). Keep it by shared pointer in workers, so a late post after shutdown is harmless.
class Dispatcher {
public:
    void Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }

    // Runs what was queued before the call; work posted while draining waits for the next drain.
    int Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        for (auto& work : batch) {
            work();
        }
        return static_cast<int>(batch.size());
    }

    size_t Pending() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

} // namespace engine
