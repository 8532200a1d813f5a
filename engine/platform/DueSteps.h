#pragma once
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

// The stand-ins of outside services answer on a later frame: takes out of `pending`, in order,
// every step whose `dueFrame` has been reached, so a step's handler may queue new ones.
template <class Step>
std::vector<Step> TakeDueSteps(std::vector<Step>& pending, int64_t frame) {
    std::vector<Step> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (frame >= it->dueFrame) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

} // namespace engine
