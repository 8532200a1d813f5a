// The content cache reader under random bytes: a file is refused with a reason or read whole;
// what it reads is exactly what the writer makes of the list (the form has one spelling of each
// list), and that reads back equal.
#include "fuzz/FuzzSupport.h"
#include "services/nimbet/content/LocalContent.h"

using nimbet::Content::LocalContent;
using shopfloor::fuzz::AsText;
using shopfloor::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = AsText(data, size);
    std::string why;
    const auto assets = LocalContent::ReadCacheFile(input, &why);
    if (!assets) {
        Check(!why.empty(), "a refused cache file says why");
        return 0;
    }
    Check(LocalContent::FileSize(*assets) == size, "a read file is all records, nothing after them");
    const std::string written = LocalContent::WriteCacheFile(*assets);
    Check(written == input, "a read file is written again byte for byte");
    const auto again = LocalContent::ReadCacheFile(written, &why);
    Check(again.has_value() && *again == *assets, "a written list reads back equal");
    return 0;
}
