#pragma once
#include <vector>

#include "engine/core/Random.h"

namespace nimbet {

struct ListExtensions {
    // An element at a uniformly random index; the element type's default (null for pointers)
    // for a missing or empty list.
    template <class T>
    static T RandomItem(const std::vector<T>* list) {
        if (!list || list->empty()) {
            return T{};
        }
        return (*list)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
    }
    template <class T>
    static T RandomItem(const std::vector<T>& list) {
        return RandomItem(&list);
    }
};

} // namespace nimbet
