#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Files.h"
#include "engine/save/SaveDatabase.h"

namespace shopfloor::testing {

// Writes the shipped first save to `target` without the new player's shelving unit, for test
// content folders whose tests count the pieces they place and save themselves.
inline bool WriteFirstSaveWithoutFurniture(const std::filesystem::path& target) {
    engine::SaveDatabase seed;
    const auto text = engine::Files::ReadAllText(std::filesystem::path(SHOPFLOOR_CONTENT_DIR) / "save.json");
    if (!text || !seed.LoadFromText(*text)) {
        return false;
    }
    seed.Remove("Shelves", "Shelves", "Shelf_0");
    seed.Set("Shelves", "Shelves", "ShelvesNumber", int32_t{0});
    std::ofstream(target) << seed.ExportJson();
    return true;
}

} // namespace shopfloor::testing
