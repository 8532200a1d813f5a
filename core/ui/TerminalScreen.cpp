/*
 * Runs the card terminal keypad: key presses build up an amount as text, which is mirrored to the
 * display and the current checkout and turned into a number only on confirmation. A TerminalButton
 * finds its screen among its parents at start and passes its type and number to HandleButton. Each
 * edit goes through UpdateVal, so display and checkout follow the same string. ConfirmPayment
 * parses that string and hides the screen only if the checkout takes the payment.
 */
#include "core/ui/TerminalScreen.h"

#include <cctype>
#include <charconv>
#include <string>

#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor {

namespace {
// These constants exist for their initialisers, which perform the registration during static
// initialisation.
const bool buttonTypes = engine::RegisterEnum<TerminalButtonType>(
    "TerminalButtonType",
    {{"NUMBER", TerminalButtonType::NUMBER}, {"DOT", TerminalButtonType::DOT}, {"BACKSPACE", TerminalButtonType::BACKSPACE}});

const auto screenRegistration = engine::RegisterComponent<TerminalScreen>("TerminalScreen")
                                    .Field("Payment", &TerminalScreen::Payment)
                                    .Method("ConfirmPayment", &TerminalScreen::ConfirmPayment);

const auto buttonRegistration = engine::RegisterComponent<TerminalButton>("TerminalButton")
                                    .Field("Number", &TerminalButton::Number)
                                    .Field("ButtonType", &TerminalButton::ButtonType)
                                    .Field("Label", &TerminalButton::Label)
                                    .Method("HandlePressed", &TerminalButton::HandlePressed);

// Null without an interaction system or a current checkout, so callers must test the result.
Checkout* CurrentCheckout() {
    InteractionSystem* system = InteractionSystem::Instance();
    return system ? system->CurrentCheckout() : nullptr;
}

void ShowError(tutorial::ErrorHint hint, bool left) {
    if (tutorial::TutorialManager* tutorialManager = tutorial::TutorialManager::Instance()) {
        tutorialManager->ShowInteractionError(hint, left);
    }
}

// A decimal number with "." as the point: digits with at most one dot, at least one digit.
bool ParseAmount(const std::string& text, float& out) {
    int dots = 0;
    int digits = 0;
    for (char c : text) {
        if (c == '.') {
            ++dots;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else {
            return false;
        }
    }
    // At least one digit also guarantees that text.front() below has a character to read.
    if (dots > 1 || digits == 0) {
        return false;
    }
    // A leading dot gets a zero, so ".5" is parsed as "0.5". The character check above has already
    // refused signs, exponents and words such as "inf", which from_chars would accept.
    const std::string padded = (text.front() == '.' ? "0" : "") + text;
    const auto result = std::from_chars(padded.data(), padded.data() + padded.size(), out);
    return result.ec == std::errc() && result.ptr == padded.data() + padded.size();
}
} // namespace

// The amount is cleared before the base class shows the screen, so the previous customer's entry
// never appears; UpdateVal also passes the empty text to the checkout.
void TerminalScreen::Show() {
    currentValue.clear();
    UpdateVal();
    BaseUIScreen::Show();
}

void TerminalScreen::HandleButton(TerminalButtonType type, int number) {
    switch (type) {
    case TerminalButtonType::BACKSPACE:
        if (!currentValue.empty()) {
            currentValue.pop_back();
            UpdateVal();
        }
        break;
    // Dots are not counted here: "1..2" can be typed, and ParseAmount rejects it on confirmation.
    case TerminalButtonType::DOT:
        if (static_cast<int>(currentValue.size()) < CHARS_LIMIT) {
            currentValue += ".";
            UpdateVal();
        }
        break;
    case TerminalButtonType::NUMBER:
        if (static_cast<int>(currentValue.size()) < CHARS_LIMIT) {
            currentValue += std::to_string(number);
            UpdateVal();
        }
        break;
    default:
        break;
    }
}

void TerminalScreen::UpdateVal() {
    const bool blank = currentValue.find_first_not_of(" \t\r\n") == std::string::npos;
    if (engine::ui::Text* text = Payment.Get()) {
        // The "$ " prefix is for display only; currentValue must stay free of it or parsing would
        // fail.
        text->SetText(blank ? std::string() : "$ " + currentValue);
    }
    if (Checkout* checkout = CurrentCheckout()) {
        checkout->UpdateTerminalVal(currentValue);
    }
}

void TerminalScreen::ConfirmPayment() {
    float value = 0.0f;
    if (!ParseAmount(currentValue, value)) {
        engine::Log::Info("Invalid float format");
        ShowError(tutorial::ErrorHint::WrongPayment, false);
        return;
    }
    // A missing checkout and a refused amount end in the same error, with the screen open and the
    // typed text kept for correction.
    Checkout* checkout = CurrentCheckout();
    if (checkout && checkout->TryPayWithCard(value)) {
        Hide();
        return;
    }
    ShowError(tutorial::ErrorHint::WrongPayment, false);
}

void TerminalButton::Start() {
    if (!TerminalScreen) {
        // The search starts at the parent and stops at the nearest screen; a reference that is
        // already set is kept.
        for (engine::Transform* t = transform()->parent(); t && !TerminalScreen; t = t->parent()) {
            TerminalScreen = t->gameObject()->GetComponent<shopfloor::TerminalScreen>();
        }
    }
    if (ButtonType == TerminalButtonType::NUMBER) {
        if (engine::ui::Text* label = Label.Get()) {
            label->SetText(std::to_string(Number));
        }
    }
}

void TerminalButton::HandlePressed() {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::TERMINAL_CLICK);
    }
    if (shopfloor::TerminalScreen* screen = TerminalScreen.Get()) {
        screen->HandleButton(ButtonType, Number);
    } else {
        // The click has already sounded by now, so a button without a screen is audible but
        // changes nothing.
        engine::Log::Error("TerminalButton " + name() + ": no terminal screen among its parents");
    }
}

} // namespace shopfloor
