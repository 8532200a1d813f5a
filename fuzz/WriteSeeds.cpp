// Writes the seed corpora of the fuzz targets from valid saves: the shipped save and a played
// one, as slot files, as JSON, and in the game-save target's form (a leading byte: 0 slot, 1
// cloud copy). Usage: shopfloor_fuzz_seeds <folder>; the corpora go in its subfolders.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "fuzz/GameSaves.h"
#include "services/nimbet/content/LocalContent.h"
#include "tests/services/nimbet/config/ConfigurationRoundTrip.h"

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
    int expected = 8;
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
    // The remote configuration: a full document, a minimal one, one with a bad content number
    // and one the parser refuses (a comma in a weight).
    fs::create_directories(root / "nimbet_config");
    std::vector<const char*> configs(std::begin(nimbet::Config::testing::SeedDocuments),
                                     std::end(nimbet::Config::testing::SeedDocuments));
    configs.push_back(R"({"app_id": "k", "config_ts": "1", "adn_ts": "2", "cdn_ts": "3", "meta_ts": "4", "networks":
        [{"network_id": "1", "type_id": "1", "weight": "0,5"}]})");
    for (const char* config : configs) {
        write(root / "nimbet_config" / ("config_" + std::to_string(expected - 8)), config);
        ++expected;
    }
    // The content cache: empty, one video, and images with bytes beside a video.
    fs::create_directories(root / "nimbet_cache");
    {
        using nimbet::Content::ContentAsset;
        using nimbet::Config::ContentType;
        const ContentAsset video{"crosspromo_a", ContentType::Video, "promo/a.mp4", std::nullopt, 2, 1,
                                 "https://example.invalid/a", 3, 4102444800};
        const ContentAsset image{"crosspromostatic_a", ContentType::Image, "promo/a.png",
                                 std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, 0xff}, 2, 1, "https://example.invalid/a", 0, 0};
        const ContentAsset gif{"anim", ContentType::Gif, "anim.gif", std::vector<uint8_t>{}, -1, INT64_MAX, "", -5, 0};
        const std::vector<ContentAsset> caches[] = {{}, {video}, {video, image, gif}};
        int n = 0;
        for (const auto& cache : caches) {
            write(root / "nimbet_cache" / ("cache_" + std::to_string(n++)), nimbet::Content::LocalContent::WriteCacheFile(cache));
            ++expected;
        }
    }
    std::printf("%d seeds written under %s\n", written, root.c_str());
    return written == expected ? 0 : 1;
}
