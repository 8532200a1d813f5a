// The slot reader under random bytes: a file whose header does not match its payload is refused;
// whatever loads writes and reads back unchanged; a refused file leaves the database as it was.
#include "fuzz/FuzzSupport.h"

using shopfloor::fuzz::AsText;
using shopfloor::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = AsText(data, size);
    engine::SaveDatabase db = shopfloor::fuzz::Occupied();
    const std::string before = db.Serialize();
    std::string error;
    if (!db.Deserialize(input, &error)) {
        Check(!error.empty(), "a refused slot says why");
        Check(db.Serialize() == before, "a refused slot leaves the database as it was");
        return 0;
    }
    Check(shopfloor::fuzz::HeaderMatches(input), "a slot whose length or checksum is wrong is refused");
    const std::string bytes = db.Serialize();
    engine::SaveDatabase again;
    Check(again.Deserialize(bytes, &error), "a loaded slot written out loads again");
    Check(again.Serialize() == bytes, "a loaded slot reads back unchanged");
    engine::SaveDatabase viaJson;
    const std::string json = db.ExportJson();
    Check(viaJson.ImportJson(json, engine::SaveDatabase::JsonVersion, &error), "a loaded slot's export imports");
    Check(viaJson.ExportJson() == json, "a loaded slot's export reads back unchanged");
    return 0;
}
