#pragma once
// Valid saves of the game, from its shipped new-player save: what the game-save target keeps in
// its fallback slot and what the seed corpora are made from.
#include <filesystem>
#include <optional>
#include <string>

#include "core/save/SaveRecords.h"
#include "engine/platform/Files.h"
#include "engine/save/RecordFields.h"
#include "engine/save/SaveDatabase.h"

namespace shopfloor::fuzz {

// The shipped save with these dollars and save counter, stamped, holding a few lists and prices.
inline std::optional<engine::SaveDatabase> ValidSave(float dollars, int counter) {
    const auto text = engine::Files::ReadAllText(std::filesystem::path(SHOPFLOOR_CONTENT_DIR) / "save.json");
    engine::SaveDatabase db;
    if (!text || !db.LoadFromText(*text)) {
        return std::nullopt;
    }
    const engine::DateTime stamp = engine::DateTime::FromParts(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc);
    db.Set("PlayerData", "Player", "Dollars", dollars);
    if (!db.Set("PlayerData", "Player", "SAVE_INFO", engine::ToRecord(SaveInfoDatabox(stamp, "")))) {
        db.Add("PlayerData", "Player", "SAVE_INFO", engine::ToRecord(SaveInfoDatabox(stamp, "")));
    }
    db.Get<engine::SaveRecord>("PlayerData", "Player", "SAVE_INFO")->Set("SaveCounter", int32_t{counter});
    db.Set("PlayerData", "Player", "ProductPrices", engine::StringDictionary{{"1", "2.5"}, {"2", "x"}});
    db.Set("PlayerData", "Player", "Licenses", engine::IntList{0, 1, 5});
    return db;
}

} // namespace shopfloor::fuzz
