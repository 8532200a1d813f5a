#pragma once
#include <string>

#include "services/nimbet/Messages.h"

namespace nimbet {

// This platform has no native dialogs: every call only says so in the log.
class MessagesNull : public IMessagesPlatform {
public:
    static constexpr const char* NotSupported = "Native Messages not supported on this platform!";

    void ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                    const std::string& no) override;
    void ShowMessage(const std::string& title, const std::string& message, const std::string& ok) override;
    void HideAllPopUps() override;
};

} // namespace nimbet
