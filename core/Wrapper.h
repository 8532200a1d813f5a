#pragma once

namespace shopfloor::utility {

// One-field holder so that an authored list can hold lists (a hotel room's sets of garbage spots).
template <class T>
struct Wrapper {
    T Value{};
};

} // namespace shopfloor::utility
