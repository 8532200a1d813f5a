#include "services/nimbet/NativeMessagesEvents.h"

#include <charconv>
#include <system_error>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace nimbet {

namespace {
const auto reg = engine::RegisterComponent<NativeMessagesEvents>("NativeMessagesEvents")
                     .Method("OnDialogButtonPressed", &NativeMessagesEvents::OnDialogButtonPressed);
} // namespace

void NativeMessagesEvents::OnDialogButtonPressed(const std::string& buttonIndex) {
    engine::Log::Info("BUTTON PRESSED: " + buttonIndex);
    int index = 0;
    const char* end = buttonIndex.data() + buttonIndex.size();
    const auto [ptr, ec] = std::from_chars(buttonIndex.data(), end, index);
    if (buttonIndex.empty() || ec != std::errc() || ptr != end || OnDialogPopUpButtonPressed.Empty()) {
        return;
    }
    OnDialogPopUpButtonPressed.Raise(index);
    OnDialogPopUpButtonPressed.Clear();
}

} // namespace nimbet
