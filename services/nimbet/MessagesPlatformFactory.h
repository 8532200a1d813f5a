#pragma once
#include <memory>

#include "services/nimbet/Messages.h"

namespace nimbet {

struct MessagesPlatformFactory {
    // The dialogs of the platform the game runs on; here always the null implementation.
    static std::unique_ptr<IMessagesPlatform> Create();
};

} // namespace nimbet
