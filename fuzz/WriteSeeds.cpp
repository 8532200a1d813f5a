// Writes the seed corpora of the fuzz targets from valid saves: the shipped save and a played
// one, as slot files, as JSON, and in the game-save target's form (a leading byte: 0 slot, 1
// cloud copy). Usage: shopfloor_fuzz_seeds <folder>; the corpora go in its subfolders.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/Files.h"
#include "fuzz/GameSaves.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* sub : {"slot_reader", "json_import", "game_save"}) {
        fs::create_directories(root / sub);
    }
    int written = 0;
    auto write = [&](const fs::path& path, const std::string& bytes) {
        if (engine::Files::WriteAllText(path, bytes)) {
            ++written;
        } else {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
        }
    };
    const float dollars[] = {55.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        const auto db = shopfloor::fuzz::ValidSave(dollars[i], 5 + i);
        if (!db) {
            std::fprintf(stderr, "cannot read the shipped save from %s\n", SHOPFLOOR_CONTENT_DIR);
            return 1;
        }
        const std::string n = std::to_string(i);
        const std::string slot = db->Serialize();
        const std::string json = db->ExportJson();
        write(root / "slot_reader" / ("save_" + n), slot);
        write(root / "json_import" / ("save_" + n), json);
        write(root / "game_save" / ("slot_" + n), std::string(1, '\0') + slot);
        write(root / "game_save" / ("cloud_" + n), std::string(1, '\1') + json);
    }
    std::printf("%d seeds written under %s\n", written, root.c_str());
    return written == 8 ? 0 : 1;
}
