#pragma once
#include <memory>
#include <string>

namespace nimbet {

// The device's own pop-up dialogs, as the library's privacy notice would use them.
class IMessagesPlatform {
public:
    virtual ~IMessagesPlatform() = default;
    virtual void ShowDialog(const std::string& title, const std::string& message, const std::string& yes,
                            const std::string& no) = 0;
    virtual void ShowMessage(const std::string& title, const std::string& message, const std::string& ok) = 0;
    virtual void HideAllPopUps() = 0;
};

// The native dialogs: on first use makes the platform's implementation and the persistent
// object "NativeMessages" whose NativeMessagesEvents hears the pressed buttons (again once the
// world that held it is gone).
class Messages {
public:
    static IMessagesPlatform& Instance();
    static void Reset();
};

} // namespace nimbet
