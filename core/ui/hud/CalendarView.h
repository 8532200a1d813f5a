#pragma once
#include <memory>
#include <string>

#include "core/DayStateType.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
struct Locale;
class Localization;
namespace ui {
class Text;
}
} // namespace engine

namespace shopfloor {

// The days of the week as the day clock numbers them.
enum class DayType { Monday = 0, Tuesday = 1, Wednesday = 2, Thursday = 3, Friday = 4, Saturday = 5, Sunday = 6 };

// The HUD calendar: the day of the week and the clock, following the day clock by itself.
class CalendarView : public engine::Behaviour {
public:
    // The day of the week, upper case.
    engine::Handle<engine::ui::Text> dayLabel;
    engine::Handle<engine::ui::Text> hourLabel;
    // The game time last written to the clock; -1 until the first write.
    float prevTime = -1.0f;
    // The day of the week last shown.
    DayType dayType = DayType::Monday;

    // Takes the day, listens to the day clock, then writes the day label once the localization
    // has initialised.
    void Start() override;
    void OnDestroy() override;
    // The clock whenever the game time moved by a game second or more; the day label when the
    // day of the week changed.
    void Update() override;

    void OnDayStateChange(DayStateType state);
    void OnLocaleChanged(const engine::Locale& locale);

    // The localized name of the day ("DAY_1" for Monday to "DAY_7" for Sunday), upper case.
    static std::string DayLabelText(DayType type);

private:
    engine::Routine StartRoutine();
    void WriteDayLabel();
    void WriteHour(float time);

    engine::Event<DayStateType>::Token dayStateToken_ = 0;
    bool dayStateSubscribed_ = false;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
    bool reportedNoClock_ = false;
};

} // namespace shopfloor
