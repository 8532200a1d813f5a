#pragma once
#include <cstdint>

namespace nimbet {

struct TimeUtils {
    // Whole seconds since 1970-01-01 00:00 UTC on the engine's clock; 64-bit, so 2038 is no limit.
    static int64_t NowSeconds();
};

} // namespace nimbet
