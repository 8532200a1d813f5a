/*
 * Gives the content tests short builders for entries and assets, and a fixture that starts the
 * library afresh around each test. Entries and assets come from the same arguments, so a test can
 * place an asset in the cache and then offer a matching or newer entry. WriteCache has to run
 * before the object that loads the file is constructed.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetDataDownloader.h"
#include "services/nimbet/NimbetEndpoints.h"
#include "services/nimbet/content/ContentAsset.h"
#include "services/nimbet/content/LocalContent.h"
#include "tests/support/GameFolders.h"

namespace shopfloor::testing {

using nimbet::Config::ContentEntry;
using nimbet::Config::ContentType;
using nimbet::Content::ContentAsset;
using nimbet::Content::LocalContent;

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// An empty file argument means files/<name>.png, whatever the type, so an entry with an empty path
// has to be changed afterwards.
inline ContentEntry Entry(const std::string& name, ContentType type, int64_t filets, int64_t metats,
                          const std::string& file = "") {
    ContentEntry e;
    e.Name = name;
    e.Type = type;
    e.FilePath = file.empty() ? "files/" + name + ".png" : file;
    e.ValidTo = 0;
    e.Limit = 3;
    e.Url = "https://promo.example.invalid/" + name;
    e.MetaTimestamp = metats;
    e.FileTimestamp = filets;
    return e;
}

// No bytes and an empty string differ: the first leaves the data absent, the second gives present
// data of length zero.
inline ContentAsset Asset(const std::string& name, ContentType type, int64_t filets, int64_t metats,
                          std::optional<std::string> bytes) {
    std::optional<std::vector<uint8_t>> data;
    if (bytes) {
        data = Bytes(*bytes);
    }
    return nimbet::Content::CreateContentAsset(Entry(name, type, filets, metats), data);
}

// A fresh start of the library in its own data folder and world, with the log captured.
class ContentTest : public ::testing::Test {
public:
    // The folders come first, so what starts later works in the test's own folder. The log capture
    // comes last, so setup lines stay out of it.
    void SetUp() override {
        folders.emplace("nimbet-content");
        nimbet::Nimbet::Reset();
        nimbet::NimbetEndpoints::Reset();
        nimbet::NimbetDataDownloader::Reset();
        world = std::make_unique<engine::World>();
        log.emplace();
    }
    // Takes things down in the reverse order of SetUp.
    void TearDown() override {
        log.reset();
        world.reset();
        nimbet::NimbetDataDownloader::Reset();
        nimbet::NimbetEndpoints::Reset();
        nimbet::Nimbet::Reset();
        folders.reset();
    }

    // The cache file as the next start finds it.
    static void WriteCache(const std::vector<ContentAsset>& assets) {
        // A failed ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(engine::Files::WriteAllText(LocalContent::FilePath(), LocalContent::WriteCacheFile(assets)));
    }
    static std::vector<ContentAsset> ReadCache() {
        // ASSERT needs a void function, so failures are recorded with EXPECT and an empty list is
        // returned. A missing file therefore fails even a test that expects an empty cache.
        const auto bytes = engine::Files::ReadAllText(LocalContent::FilePath());
        EXPECT_TRUE(bytes.has_value());
        std::string why;
        auto assets = LocalContent::ReadCacheFile(bytes.value_or(""), &why);
        EXPECT_TRUE(assets.has_value()) << why;
        return assets.value_or(std::vector<ContentAsset>{});
    }

    std::optional<GameFolders> folders;
    std::unique_ptr<engine::World> world;
    std::optional<engine::LogCapture> log;
};

} // namespace shopfloor::testing
