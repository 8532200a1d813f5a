/*
 * Hands the caller sole ownership of a newly made null dialog implementation.
 */
#include "services/nimbet/MessagesPlatformFactory.h"

#include "services/nimbet/MessagesNull.h"

namespace nimbet {

std::unique_ptr<IMessagesPlatform> MessagesPlatformFactory::Create() { return std::make_unique<MessagesNull>(); }

} // namespace nimbet
