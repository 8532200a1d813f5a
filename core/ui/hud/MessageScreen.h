#pragma once
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/content/Color.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The bottom message line: a main line and a second line for interaction hints and errors. The
// lines are shown and hidden as objects of their own, not through the screen's view.
class MessageScreen : public BaseUIScreen {
public:
    // The main line's x when it is moved to the left.
    static constexpr float LeftShift = -200.0f;

    engine::Handle<engine::ui::Text> ActionName;
    // The main line.
    engine::Handle<engine::GameObject> InteractionHint;
    engine::Handle<engine::ui::Text> ExtraActionName;
    // The second line.
    engine::Handle<engine::GameObject> ExtraInteractionHint;
    engine::Color infoColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color errorCOlor{1.0f, 0.0f, 0.0f, 1.0f};
    // A timed error hide is pending.
    bool shouldHide = false;

    // The main line at x = -200 when left, else at x = 0.
    void ShiftMessageLeft(bool left);
    // A hint; an empty extra label hides the second line. Ends a pending timed error hide.
    void ShowInteractionPossible(const std::string& label, const std::string& extraLabel, bool left);
    // An error on the main line; above 0 seconds it hides itself after that long, otherwise it
    // stays until hidden or replaced. A newer message ends an older error's timer.
    void ShowError(const std::string& label, bool left, float seconds);
    // Hides both lines and ends a pending timed error hide.
    void HideInfo();
    // Does nothing.
    void OnSecondHintClick() {}

private:
    engine::Routine HideAfter(float seconds);
    void CancelTimedHide();
    static void SetLine(const engine::Handle<engine::ui::Text>& text, const engine::Handle<engine::GameObject>& line,
                        const std::string& label, const engine::Color& color);
    static void HideLine(const engine::Handle<engine::GameObject>& line);

    engine::RoutineHandle pendingHide_;
};

} // namespace shopfloor
