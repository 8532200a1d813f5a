#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace nimbet {

// Carried by the persistent object "NativeMessages": the native side reports a pressed dialog
// button here, as text.
class NativeMessagesEvents : public engine::Behaviour {
public:
    // The pressed button's index. Its subscribers are one-shot: cleared after each raise.
    static inline engine::Event<int> OnDialogPopUpButtonPressed;

    // Logs the text, and when it is a whole number and someone listens, raises the event.
    void OnDialogButtonPressed(const std::string& buttonIndex);
};

} // namespace nimbet
