#pragma once
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace engine::nav {

// Worker count for `requested` threads (0: one per core) and `work` items.
inline int WorkerCount(int requested, int work) {
    int threads = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, std::min(threads, work));
}

// Runs fn(item, worker) for every item in [0, count) on `workers` threads, the caller being one
// of them; returns when all are done. fn must not throw.
template <class F>
void ParallelFor(int count, int workers, F&& fn) {
    if (workers <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) {
            fn(i, 0);
        }
        return;
    }
    std::atomic<int> next{0};
    auto run = [&](int worker) {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            fn(i, worker);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
        pool.emplace_back(run, w);
    }
    run(0);
    for (std::thread& t : pool) {
        t.join();
    }
}

} // namespace engine::nav
