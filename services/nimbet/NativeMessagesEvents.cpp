/*
 * Turns the button text sent by the native side into a number and raises it once to whoever is
 * waiting.
 */
#include "services/nimbet/NativeMessagesEvents.h"


#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "services/nimbet/WholeNumber.h"

namespace nimbet {

namespace {
const auto reg = engine::RegisterComponent<NativeMessagesEvents>("NativeMessagesEvents")
                     .Method("OnDialogButtonPressed", &NativeMessagesEvents::OnDialogButtonPressed);
} // namespace

void NativeMessagesEvents::OnDialogButtonPressed(const std::string& buttonIndex) {
    engine::Log::Info("BUTTON PRESSED: " + buttonIndex);
    const std::optional<int> index = ParseWholeNumber<int>(buttonIndex);
    // Text that is no whole number leaves the subscribers in place, so they still hear the next
    // valid press.
    if (!index || OnDialogPopUpButtonPressed.Empty()) {
        return;
    }
    OnDialogPopUpButtonPressed.Raise(*index);
    OnDialogPopUpButtonPressed.Clear();
}

} // namespace nimbet
