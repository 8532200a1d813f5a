#pragma once
#include <string>

#include "core/ui/BaseUIScreen.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

enum class TerminalButtonType { NUMBER = 0, DOT = 1, BACKSPACE = 2 };

// The card terminal: a keypad on which the player types the amount due of a card payment at the
// counter the player serves; it closes once the counter takes the amount.
class TerminalScreen : public BaseUIScreen {
public:
    static constexpr int CHARS_LIMIT = 8;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> Payment;

    // ---- State ------------------------------------------------------------------------------
    std::string currentValue;

    void Show() override;
    void HandleButton(TerminalButtonType type, int number);
    void UpdateVal();
    void ConfirmPayment();
};

// One key of the terminal's keypad.
class TerminalButton : public engine::Behaviour {
public:
    int Number = 1;
    TerminalButtonType ButtonType = TerminalButtonType::NUMBER;
    engine::Handle<engine::ui::Text> Label;
    engine::Handle<shopfloor::TerminalScreen> TerminalScreen;

    void Start() override;
    void HandlePressed();
};

} // namespace shopfloor
