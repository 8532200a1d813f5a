// The executable against a real loopback HTTPS server: the service library downloads its
// configuration and content on the first start, and the next start, with the server gone, works
// from the configuration's backup and the content cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameFolders.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::testing::GameRun;
using shopfloor::testing::LoopbackServer;
using shopfloor::testing::RunExecutable;

// The application key the shipped start scene gives the library.
constexpr const char* GameAppKey = "00000000000000000000000000000000";
// Enough frames for consent to settle and for the downloads to end, with room to spare.
constexpr int Frames = 20000;

fs::path Fixtures() { return fs::path(__FILE__).parent_path().parent_path() / "services" / "nimbet" / "fixtures"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

GameRun RunGame(const fs::path& root, const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--frames", std::to_string(Frames), "--seed", "3", "--start-time",
                                    "2026-03-02T10:00:00Z", "--data-dir", (root / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunExecutable(all, root / (name + ".log"));
}

int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++n;
    }
    return n;
}

TEST(NimbetOnlineTest, TheFirstStartDownloadsConfigurationAndContentAndTheNextStartWorksOfflineFromBackupAndCache) {
    shopfloor::testing::GameFolders folders("nimbet-online");
    fs::create_directories(folders.Root());
    auto server = std::make_unique<LoopbackServer>();
    server->Serve(std::string("/") + GameAppKey + "/config.json", ReadFile(Fixtures() / "config.json"), 200,
                  "application/json");
    server->Serve("/promo/bakery.png", ReadFile(Fixtures() / "content/promo/bakery.png"), 200, "image/png");
    server->Serve("/images/sale.png", ReadFile(Fixtures() / "content/images/sale.png"), 200, "image/png");
    const std::string host = server->BaseUrl();
    // The certificate goes with the server: the second run keeps a copy to name.
    const fs::path ca = folders.Root() / "ca.pem";
    fs::copy_file(server->CaFile(), ca);

    const GameRun first = RunGame(folders.Root(), "first", {"--nimbet-host", host, "--nimbet-ca", ca.string()});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("Downloading from: " + host + "/" + GameAppKey + "/config.json"), std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("nimbet</color>: successfully initialized"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("On Nimbet Initialization Completed, success: True"), std::string::npos) << first.output;
    EXPECT_EQ(server->Hits("/promo/bakery.png"), 1);
    EXPECT_EQ(server->Hits("/images/sale.png"), 1);
    EXPECT_EQ(server->Hits("/promo/bakery.mp4"), 0);
    EXPECT_EQ(Count(first.output, "Downloaded 73 bytes"), 2) << first.output;
    EXPECT_TRUE(fs::exists(folders.Root() / "data" / "NimbetData.dat"));

    // The server is gone: its port is closed.
    server.reset();
    const GameRun second = RunGame(folders.Root(), "second", {"--nimbet-host", host, "--nimbet-ca", ca.string()});
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("error occurred while downloading: "), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("Couldn't download config file, trying to reach a backup"), std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("Loaded 3 assets from"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("nimbet</color>: successfully initialized"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("On Nimbet Initialization Completed, success: True"), std::string::npos)
        << second.output;
    // Everything listed is in the cache: no file is asked for again.
    EXPECT_EQ(second.output.find("Downloading from: " + host + "/promo/"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Downloading from: " + host + "/images/"), std::string::npos) << second.output;
}

// The shipped settings name no host: a plain start takes the fallback road at once, the same
// way every time.
TEST(NimbetOnlineTest, APlainStartKnowsNoHostAndPrintsTheSameFallbackLinesTwice) {
    shopfloor::testing::GameFolders folders("nimbet-plain");
    fs::create_directories(folders.Root());
    std::vector<std::string> outputs;
    for (const char* name : {"a", "b"}) {
        fs::remove_all(folders.Root() / "data");
        const GameRun run = RunGame(folders.Root(), name, {});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("couldn't download any config. default behaviour is enabled."), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("On Nimbet Initialization Completed, success: False"), std::string::npos)
            << run.output;
        outputs.push_back(run.output);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

} // namespace
