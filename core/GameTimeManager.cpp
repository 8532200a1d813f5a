/*
 * Runs the clock of the working day as a small state machine. A loaded save sets the time, day
 * number and state, and then Update moves the time forward while it is day and switches to night
 * at the end time. Night lasts until HandleNextDay is called from outside. State changes go
 * through ChangeDayState, which tells the listeners first and then saves if asked.
 */
#include "core/GameTimeManager.h"

#include <cmath>

#include "core/save/DataSaver.h"
#include "core/GameDataSO.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Utils.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<GameTimeManager>("GameTimeManager")
                              .Field("_timeMultiplier", &GameTimeManager::_timeMultiplier)
                              .Method("SetPause", &GameTimeManager::SetPause);

// In game seconds, so the real interval depends on _timeMultiplier: at 60, 1200 game seconds pass
// in 20 seconds of frame time.
constexpr float PeriodicSaveInterval = 1200.0f;
} // namespace

void GameTimeManager::Awake() {
    Singleton<GameTimeManager>::Awake();
    if (!IsRegisteredInstance()) {
        return;
    }
    // Subscribed at creation, so the clock has restored the day before the game manager (which
    // subscribes at its start) reacts to the loaded save.
    dataLoadedToken_ = DataSaver::OnDataLoaded.Add([this] { OnDataLoaded(); });
}

void GameTimeManager::OnDestroy() {
    if (dataLoadedToken_ != 0) {
        DataSaver::OnDataLoaded.Remove(dataLoadedToken_);
        dataLoadedToken_ = 0;
    }
}

std::pair<float, float> GameTimeManager::DayTimes() const {
    const GameManager* manager = GameManager::Instance();
    const GameDataSO* data = manager ? manager->GetGameData() : nullptr;
    // DayFraction divides by end minus start, so an invalid pair must not get through.
    if (data && data->IsValid()) {
        return data->GetDayTimesData();
    }
    // DayTimes runs in every running frame, so the flag keeps the log to one entry.
    if (!reportedDayTimes_) {
        reportedDayTimes_ = true;
        engine::Log::Error(data ? "GameTimeManager: the day end time of " + data->AssetPath() +
                                      " is not after its start; using the default working day"
                                : std::string("GameTimeManager: no game data with the day times; using the default working day"));
    }
    const GameDataSO defaults;
    return defaults.GetDayTimesData();
}

float GameTimeManager::DayFraction() const {
    const auto [start, end] = DayTimes();
    return (currentTime_ - start) / (end - start);
}

void GameTimeManager::OnDataLoaded() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("GameTimeManager: no DataSaver to read the day from");
        return;
    }
    // Time, number and type are set before the state change, because its listeners may read them.
    currentTime_ = saver->GetDayTime();
    engine::Log::Info("Set time: " + FloatText(currentTime_));
    currentDayNumber_ = static_cast<uint32_t>(saver->GetDayNumber());
    currentDayType_ = GetDayType(currentDayNumber_);
    // The state itself is not saved. Night is recognised by a time at or past the end, which is
    // where Update leaves it.
    ChangeDayState(currentTime_ >= DayTimes().second ? DayStateType::Night : DayStateType::Day, false);
    OnDayTimeChanged.Raise(DayFraction());
    // invokedHalfOfDay stays as it is: a save loaded past the middle announces it on the first
    // running frame.
    timeloaded = true;
    prevSaved = currentTime_;
}

void GameTimeManager::Update() {
    if (currentDayState_ == DayStateType::Night || !timeloaded || pause) {
        return;
    }
    const auto [start, end] = DayTimes();
    currentTime_ += _timeMultiplier * engine::Time::deltaTime;
    // The absolute difference matters after a new day: the time jumps back to the start while
    // prevSaved still holds a later value.
    if (std::fabs(currentTime_ - prevSaved) >= PeriodicSaveInterval) {
        prevSaved = currentTime_;
        SaveData(false);
    }
    OnDayTimeChanged.Raise(DayFraction());
    if (!invokedHalfOfDay && currentTime_ > (start + end) / 2.0f) {
        invokedHalfOfDay = true;
        DayInHalf.Raise();
    }
    if (currentTime_ >= end) {
        // Clamped before the save, so the stored time is exactly the end and loads as night again.
        currentTime_ = end;
        ChangeDayState(DayStateType::Night, true);
    }
}

void GameTimeManager::ChangeDayState(DayStateType newDayState, bool save) {
    engine::Log::Info(std::string("Changing state : ") + DayStateName(newDayState));
    currentDayState_ = newDayState;
    e_OnDayStateChanged.Raise(newDayState);
    if (save) {
        SaveData(true);
    }
}

void GameTimeManager::HandleNextDay() {
    // Listeners of DayEnd still see the old day number, those of DayBegin the new one with the
    // clock at the start.
    DayEnd.Raise();
    ++currentDayNumber_;
    currentDayType_ = GetDayType(currentDayNumber_);
    currentTime_ = DayTimes().first;
    ChangeDayState(DayStateType::Day, true);
    DayBegin.Raise();
    invokedHalfOfDay = false;
}

std::pair<uint32_t, float> GameTimeManager::AddToCurrentGameTime(float seconds) const {
    uint32_t day = currentDayNumber_;
    const float t = currentTime_;
    const auto [start, end] = DayTimes();
    if (t + seconds < end) {
        return {day, t + seconds};
    }
    // With a day from 28800 to 64800, 7200 seconds added at 61200 on day 3 leave a rest of 3600,
    // giving day 4 at 32400. Landing exactly on the end gives the start of the next day.
    float rest = seconds - (end - t);
    ++day;
    while (rest > 0.0f) {
        if (rest < end - start) {
            return {day, start + rest};
        }
        rest -= end - start;
        ++day;
    }
    return {day, start};
}

void GameTimeManager::SaveData(bool force) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("GameTimeManager: no DataSaver to save the day to");
        return;
    }
    saver->SetDayTime(currentTime_);
    saver->SetDayNumber(static_cast<int>(currentDayNumber_));
    if (force) {
        saver->SaveData();
    }
}

std::string GameTimeManager::GetDayLocalized(int dayType) {
    // Day types count from 0 and the keys from 1, so type 6 reads DAY_7.
    return LocalizationManager::GetLocalizedString("DAY_" + std::to_string(dayType + 1));
}

std::string GameTimeManager::GetTimeLocalized(float time) { return Utils::GetHourTime(time); }

} // namespace shopfloor
