#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "core/DayStateType.h"
#include "core/GameTimeSpan.h"
#include "core/ISavable.h"
#include "core/Singleton.h"
#include "engine/core/Event.h"

namespace shopfloor {

// The store's day clock: advances the time of day while it is day, announces the middle and the
// end of the working day, stops at night and begins the next day when the player ends the day.
// The day number and the time of day are kept in the save data.
class GameTimeManager : public Singleton<GameTimeManager>, public ISavable {
public:
    // The day state was set (at load, at night, at the next day).
    static inline engine::Event<DayStateType> e_OnDayStateChanged;
    // The player ended the day; raised before the day number grows.
    static inline engine::Event<> DayEnd;
    static inline engine::Event<> DayBegin;
    // The clock passed the middle of the working day.
    static inline engine::Event<> DayInHalf;
    // The fraction of the working day that has passed, every running frame.
    engine::Event<float> OnDayTimeChanged;

    // Authored: game seconds per second of frame time.
    float _timeMultiplier = 1.0f;

    float prevSaved = 0.0f;
    bool timeloaded = false;
    bool invokedHalfOfDay = false;
    // Set and cleared by the designer jobs: the clock stands still.
    bool pause = false;

    int CurrentDayType() const { return currentDayType_; }
    DayStateType CurrentDayState() const { return currentDayState_; }
    float CurrentTime() const { return currentTime_; }
    uint32_t CurrentDayNumber() const { return currentDayNumber_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    GameTimeSpan Now() const { return {static_cast<int32_t>(currentDayNumber_), currentTime_}; }
    // The point reached after `seconds` of working-day time from now; nights are skipped.
    std::pair<uint32_t, float> AddToCurrentGameTime(float seconds) const;
    // Begins the next day; the game manager calls it when the player ends the day.
    void HandleNextDay();
    // The day time and number into the save data; with force the file is written too.
    void SaveData(bool force) override;
    void SetPause(bool value) { pause = value; }

    // (start, end) of the working day from the game data; the defaults, reported once, when the
    // game manager or its data is missing or the end is not after the start.
    std::pair<float, float> DayTimes() const;

    static int GetDayType(uint32_t dayNumber) { return static_cast<int>(dayNumber % 7u); }
    static std::string GetDayLocalized(int dayType);
    static std::string GetTimeLocalized(float time);

private:
    void OnDataLoaded();
    void ChangeDayState(DayStateType newDayState, bool save);
    float DayFraction() const;

    int currentDayType_ = 0;
    DayStateType currentDayState_ = DayStateType::Day;
    float currentTime_ = 18015.0f;
    uint32_t currentDayNumber_ = 0;
    engine::Event<>::Token dataLoadedToken_ = 0;
    mutable bool reportedDayTimes_ = false;
};

} // namespace shopfloor
