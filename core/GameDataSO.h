#pragma once
#include <utility>

#include "engine/content/DataAsset.h"

namespace shopfloor {

// The authored times of the store's working day, in game seconds of the day.
class GameDataSO : public engine::DataAsset {
public:
    float _dayStartTime = 28800.0f;
    float _dayEndTime = 79200.0f;

    // (start, end).
    std::pair<float, float> GetDayTimesData() const { return {_dayStartTime, _dayEndTime}; }
    // The end lies after the start.
    bool IsValid() const;
};

} // namespace shopfloor
