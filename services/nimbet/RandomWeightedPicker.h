#pragma once
#include <cmath>
#include <concepts>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace nimbet {

// Anything with a read-only Weight; the value records stay plain structs.
template <class T>
concept IWeighted = requires(const T& item) {
    { item.Weight } -> std::convertible_to<double>;
};

// Draws one item at random in proportion to its weight, from the engine's shared generator.
template <IWeighted T>
class RandomWeightedPicker {
public:
    RandomWeightedPicker() = default;
    explicit RandomWeightedPicker(std::vector<T> items) : items_(std::move(items)) {
        for (const T& item : items_) {
            totalWeight_ += static_cast<double>(item.Weight);
        }
    }

    // Null when no item can be drawn: no items, or no positive total weight.
    const T* Next() const {
        if (items_.empty() || !(totalWeight_ > 0.0) || !std::isfinite(totalWeight_)) {
            return nullptr;
        }
        // A single-precision fraction in [0, 1): the total itself is never drawn, so a draw
        // always lands on an item.
        const float fraction = static_cast<float>(engine::Random::NextU32() >> 8) * (1.0f / 16777216.0f);
        double r = static_cast<double>(fraction) * totalWeight_;
        const T* lastPositive = nullptr;
        for (const T& item : items_) {
            const double weight = static_cast<double>(item.Weight);
            if (weight > 0.0) {
                lastPositive = &item;
            }
            r -= weight;
            if (r < 0.0) {
                return &item;
            }
        }
        // Rounding in the running subtraction can leave a hair above 0 after the last item; the
        // draw was below the total, so it belongs to the last item that has weight.
        return lastPositive;
    }

    const std::vector<T>& Items() const { return items_; }
    double TotalWeight() const { return totalWeight_; }

private:
    std::vector<T> items_;
    double totalWeight_ = 0.0;
};

} // namespace nimbet
