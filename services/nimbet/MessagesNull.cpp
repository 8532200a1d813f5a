/*
 * Answers each dialog call with the same error line in the engine log, shows nothing and raises no
 * button event.
 */
#include "services/nimbet/MessagesNull.h"

#include "engine/core/Log.h"

namespace nimbet {

void MessagesNull::ShowDialog(const std::string&, const std::string&, const std::string&, const std::string&) {
    engine::Log::Error(NotSupported);
}

void MessagesNull::ShowMessage(const std::string&, const std::string&, const std::string&) {
    engine::Log::Error(NotSupported);
}

void MessagesNull::HideAllPopUps() { engine::Log::Error(NotSupported); }

} // namespace nimbet
