#include "services/nimbet/TimeUtils.h"

#include "engine/core/DateTime.h"

namespace nimbet {

int64_t TimeUtils::NowSeconds() {
    // Whole ticks, not the double of ToUnixSeconds, so far-off dates keep every second.
    const engine::DateTime now = engine::Clock::UtcNow();
    return (now.ticks - engine::DateTime::UnixEpochTicks) / engine::DateTime::TicksPerSecond;
}

} // namespace nimbet
