#pragma once

namespace shopfloor {

// Whether the store's working day is running or over.
enum class DayStateType { Day = 0, Night = 1 };

inline const char* DayStateName(DayStateType state) {
    switch (state) {
    case DayStateType::Day: return "Day";
    case DayStateType::Night: return "Night";
    }
    return "Unknown";
}

} // namespace shopfloor
