// The remote configuration's reader and parser under random text: text that is no JSON document
// is refused and leaves an empty record; a taken document parses or is refused without a crash;
// a parsed configuration, written out again, reads and parses back to the same configuration.
#include <string>

#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "tests/services/nimbet/config/ConfigurationRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every refused input logs a line; the run is about crashes and broken rules, not the log.
    static const bool quiet = [] {
        engine::Log::SetStderr(false);
        return true;
    }();
    (void)quiet;
    const auto examination = nimbet::Config::testing::Examine(std::string(shopfloor::fuzz::AsText(data, size)));
    shopfloor::fuzz::Check(examination.broken == nullptr, examination.broken ? examination.broken : "");
    return 0;
}
