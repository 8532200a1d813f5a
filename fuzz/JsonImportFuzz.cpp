// The cloud copy's JSON import under random text: text that is no JSON document is refused;
// whatever imports exports and imports back unchanged; a refused import leaves the database as
// it was.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"

using shopfloor::fuzz::AsText;
using shopfloor::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = AsText(data, size);
    engine::SaveDatabase db = shopfloor::fuzz::Occupied();
    const std::string before = db.Serialize();
    std::string error;
    if (!db.ImportJson(input, engine::SaveDatabase::JsonVersion, &error)) {
        Check(!error.empty(), "a refused import says why");
        Check(db.Serialize() == before, "a refused import leaves the database as it was");
        return 0;
    }
    Check(nlohmann::json::accept(input), "text that is no JSON document is refused");
    // As text: a NaN read back from text may carry other bits than the one written.
    const std::string json = db.ExportJson();
    engine::SaveDatabase again;
    Check(again.ImportJson(json, engine::SaveDatabase::JsonVersion, &error), "an import's export imports again");
    Check(again.ExportJson() == json, "an import's export reads back unchanged");
    const std::string bytes = db.Serialize();
    engine::SaveDatabase slot;
    Check(slot.Deserialize(bytes, &error), "an import written as a slot loads");
    return 0;
}
